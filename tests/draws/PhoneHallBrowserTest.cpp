// The phones' side of a number draw of phone sign-ins in a real headless Chromium: a guest signs in from
// the page, follows its link to the results, watches the draw and has the page check it; a tampered list
// or seed shows as a difference. And the page's JavaScript winner rule against the program's own.
#include "HeadlessBrowser.h"
#include "PhoneHallTestSupport.h"
#include "RawHttpClient.h"

#include "draws/number/ParticipantPool.h"
#include "draws/phones/HallRules.h"
#include "draws/phones/PhoneHall.h"
#include "draws/phones/ResultsBoard.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "platform/DrawChance.h"
#include "platform/Random.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <chrono>
#include <future>

namespace {

// Optional evidence for a person to look at, never part of a verdict: without
// PRIZEDRAW_SCREENSHOTS it returns before the browser is asked for a picture, and a file that
// can't be opened is passed over silently. The folder has to exist already, since opening a file
// doesn't create one, and a picture of the same name from an earlier run is overwritten.
void keepScreenshot(HeadlessBrowser &browser, const QString &name)
{
    const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QFile shot(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    if (shot.open(QIODevice::WriteOnly))
        shot.write(browser.screenshot());
}

class PhoneHallBrowser : public PhoneHallTestBase
{
protected:
    // Reads an element's textContent by its id. The two fallbacks in the expression turn a missing
    // element into an empty string instead of a script error, so the polling waits below can call
    // this while a page is still loading. A missing element and an empty one therefore look the
    // same to the caller. The id is pasted between single quotes and must not contain one.
    QString text(HeadlessBrowser &browser, const char *id)
    {
        return browser.evaluate(QStringLiteral("(document.getElementById('%1')||{}).textContent||''").arg(id))
            .toString();
    }
};

} // namespace

TEST_F(PhoneHallBrowser, AGuestSignsInWatchesTheDrawAndThePageChecksItAgainstTheScreen)
{
    // 12 guests and 12 prizes: every guest wins, the browser's guest too.
    setQuantities({"1", "2", "3", "6"});
    // The boxes are filled before the confirming button is clicked. They set the draw for 10:30,
    // and the clock is then put at 10:29, before the screen is constructed, so that the hall is
    // still signing guests in when the phase is checked.
    button("手机签到单选框")->click();
    box("编辑框9")->setText("10");
    box("编辑框10")->setText("30");
    button("号码抽奖设置正确")->click();
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    screen = new NumberDrawScreen(*state, panel, winners, console.get());
    screen->show();
    QPointer<PhoneHall> hall = screen->phoneHall();
    ASSERT_TRUE(hall && hall->phase() == PhoneHall::Phase::SigningIn);

    HeadlessBrowser browser;
    QString why;
    ASSERT_TRUE(browser.start(&why)) << qPrintable(why) << qPrintable(browser.log());
    ASSERT_TRUE(browser.emulatePhone(390, 844, 2));
    ASSERT_TRUE(browser.open(hall->signInUrl())) << qPrintable(browser.lastError());
    EXPECT_FALSE(browser.evaluate(QStringLiteral("!!document.querySelector('input[type=file]')")).toBool())
        << "no selfie for the number draw";
    keepScreenshot(browser, QStringLiteral("hall-signin-form"));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=name]"), QStringLiteral("张三")));
    ASSERT_TRUE(browser.type(QStringLiteral("input[name=phone]"), QStringLiteral("13800138000")));
    // Events recorded so far are dropped before the click, so that the wait answers to the load
    // this submission causes and not to the one from opening the form. The same order, clear, act,
    // wait, is kept for each later click or reload.
    browser.clearEvents();
    ASSERT_TRUE(browser.click(QStringLiteral("button[type=submit]")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    EXPECT_TRUE(
        browser.evaluate(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("签到成功")));
    keepScreenshot(browser, QStringLiteral("hall-signin-done"));
    EXPECT_EQ(hall->count(), 1);

    // Eleven more guests from other phones.
    for (int i = 1; i < 12; ++i) {
        RawHttpClient::Request r;
        r.port = port;
        r.source = QByteArray("127.0.0.") + QByteArray::number(10 + i);
        r.bytes = RawHttpClient::formPost(QUrl(hall->signInUrl()).path().toLatin1(),
                                          {{"name", QStringLiteral("来宾%1").arg(i).toUtf8()},
                                           {"phone", QByteArray("139") + QByteArray::number(10000000 + i * 37)}},
                                          {}, {}, {}, {});
        std::future<RawHttpResponse> answer = RawHttpClient::start(r);
        // A wait of zero seconds only peeks at the future, so runUntil keeps turning while the
        // request is under way; get() is called once the answer is ready and doesn't block this
        // thread.
        ASSERT_TRUE(runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        ASSERT_EQ(answer.get().status, 200);
    }
    ASSERT_EQ(hall->count(), 12);

    // The link of the answer carries the guest's receipt to the results page.
    browser.clearEvents();
    ASSERT_TRUE(browser.click(QStringLiteral("#results")));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    // The load event doesn't promise that the page's script has filled in its fields, so the text
    // is polled. Before the draw the page has to show the hash of the seed, the value the later
    // checks are held against.
    ASSERT_TRUE(runUntil([&] { return text(browser, "seed") == hall->seedSha256(); }, 8000))
        << qPrintable(text(browser, "seed"));
    EXPECT_TRUE(text(browser, "mine").contains(QStringLiteral("第 1 位")));

    // The draw minute.
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(waitUntilGone());
    ASSERT_EQ(winners->rows().size(), 12);
    ASSERT_TRUE(runUntil(
        [&] { return !text(browser, "verify").isEmpty() && text(browser, "verify").startsWith(QStringLiteral("✓")); },
        10000))
        << qPrintable(text(browser, "verify"));
    EXPECT_EQ(text(browser, "verify"), QStringLiteral("✓ 与大屏幕结果一致"));
    EXPECT_TRUE(text(browser, "won").startsWith(QStringLiteral("恭喜您获得"))) << qPrintable(text(browser, "won"));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.querySelectorAll('#winners tr').length")).toInt(), 12);
    const QString page = browser.evaluate(QStringLiteral("document.body.innerText")).toString();
    // The page masks the middle four digits of the number and keeps the first three and last four;
    // of the name 张三 only the first character remains.
    EXPECT_TRUE(page.contains(QStringLiteral("138****8000")));
    EXPECT_FALSE(page.contains(QStringLiteral("13800138000"))) << "no whole number on a phone";
    EXPECT_TRUE(page.contains(QStringLiteral("张*")));
    keepScreenshot(browser, QStringLiteral("hall-results"));

    // Opened again without the link (a reload, a lost tab), the phone still knows its receipt.
    ASSERT_TRUE(browser.open(hall->resultsUrl()));
    ASSERT_TRUE(runUntil([&] { return text(browser, "verify").startsWith(QStringLiteral("✓")); }, 10000));
    EXPECT_TRUE(text(browser, "mine").contains(QStringLiteral("第 1 位")));
    EXPECT_TRUE(text(browser, "won").startsWith(QStringLiteral("恭喜您获得")));

    // A list that is not the one committed to.
    const QByteArray published = hall->publishedList();
    QByteArray tampered = published;
    // One character is swapped for one that is sure to differ: 'a' becomes 'b', anything else
    // becomes 'a'. The length stays the same, and only the board's list is replaced, so the
    // published hash no longer fits it.
    tampered[5] = tampered[5] == 'a' ? 'b' : 'a';
    hall->board()->setList(tampered);
    browser.clearEvents();
    browser.call(QStringLiteral("Page.reload"));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    ASSERT_TRUE(runUntil([&] { return text(browser, "verify").startsWith(QStringLiteral("✗")); }, 10000))
        << qPrintable(text(browser, "verify"));
    EXPECT_TRUE(text(browser, "verify").contains(QStringLiteral("公布的名单与名单 SHA-256 不符")))
        << qPrintable(text(browser, "verify"));
    keepScreenshot(browser, QStringLiteral("hall-results-tampered"));

    // A seed that is not the one committed to.
    hall->board()->setList(published);
    QByteArray stateJson = hall->board()->state();
    stateJson.replace(hall->seed().toHex(), QByteArray(64, '7'));
    hall->board()->setState(stateJson);
    browser.clearEvents();
    browser.call(QStringLiteral("Page.reload"));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    ASSERT_TRUE(runUntil([&] { return text(browser, "verify").startsWith(QStringLiteral("✗")); }, 10000));
    EXPECT_TRUE(text(browser, "verify").contains(QStringLiteral("随机种子与签到前公布的 SHA-256 不符")))
        << qPrintable(text(browser, "verify"));

    // A winner announced at another place than the seed draws.
    QJsonObject doc = QJsonDocument::fromJson(hall->board()->state()).object();
    doc.insert("seed", QString::fromLatin1(hall->seed().toHex()));
    QJsonArray list = doc.value("winners").toArray();
    QJsonObject first = list.at(0).toObject();
    const int place = first.value("place").toInt();
    first.insert("place", place == 1 ? 2 : 1);
    list.replace(0, first);
    doc.insert("winners", list);
    hall->board()->setState(QJsonDocument(doc).toJson(QJsonDocument::Compact));
    browser.clearEvents();
    browser.call(QStringLiteral("Page.reload"));
    ASSERT_TRUE(browser.waitForEvent(QStringLiteral("Page.loadEventFired"), 15000));
    ASSERT_TRUE(runUntil([&] { return text(browser, "verify").startsWith(QStringLiteral("✗")); }, 10000));
    EXPECT_TRUE(text(browser, "verify").contains(QStringLiteral("第 1 位中奖者不同")))
        << qPrintable(text(browser, "verify"));
}

// Draws each case with the program's pool first, then hands all cases to the page's script in one
// evaluation and compares the places in the order drawn. Results are matched by index, so expected
// and jsCases must grow together.
TEST(HallCheckRule, ThePagesScriptDrawsTheSameWinnersAsTheProgram)
{
    struct Case
    {
        // Hashed to give the case its seed, so different bytes give different seeds.
        int seedByte;
        int size;
        // Prizes per class in the order drawn. Some cases ask for more winners than there are
        // entries, for example 5 from 3 or 201 from 200, others for exactly as many, such as
        // 1+2+3+4 from 10.
        QList<int> counts;
    } cases[] = {
        {1, 1, {1, 1, 1, 1}},     {2, 2, {1, 1, 0, 0}},       {3, 3, {5, 0, 0, 0}},      {4, 7, {2, 2, 2, 2}},
        {5, 10, {1, 2, 3, 4}},    {6, 64, {30, 30, 10, 0}},   {7, 65, {60, 5, 1, 0}},    {8, 100, {3, 2, 1, 1}},
        {9, 1000, {10, 5, 2, 1}}, {10, 3000, {20, 10, 5, 1}}, {11, 200, {199, 1, 1, 0}},
    };
    QJsonArray jsCases;
    QList<QList<int>> expected;
    for (const Case &c : cases) {
        const QByteArray seed = QCryptographicHash::hash(QByteArray(1, char(c.seedByte)), QCryptographicHash::Sha256);
        QStringList entries;
        // Entries are 11 digits and distinct, 13000000000, then 13000007919 and so on. They must
        // be distinct because a winner's place is found again by searching for the number.
        for (int i = 0; i < c.size; ++i)
            entries << QStringLiteral("1%1").arg(3000000000LL + i * 7919LL, 10, 10, QLatin1Char('0'));
        const ParticipantPool pool(entries);
        const DrawChance chance(seed);
        QString winnersText;
        QList<int> places;
        // The draw number starts at 1 and runs on across the classes; it isn't reset for each
        // class. With counts {1, 2, 3, 4} the second class takes draws 2 and 3.
        std::uint32_t k = 0;
        bool ranOut = false;
        for (int s = 0; s < c.counts.size() && !ranOut; ++s) {
            for (int j = 0; j < c.counts[s]; ++j) {
                const std::optional<QString> w = pool.pickWinner(winnersText, chance, ++k);
                if (!w) {
                    // The break leaves only the inner loop; the flag ends the outer one, so no
                    // class is tried after the pool has run out.
                    ranOut = true;
                    break;
                }
                places << int(entries.indexOf(*w)) + 1;
                // Earlier winners, each ended by '#', are handed to the next pick so that nobody
                // is drawn twice.
                winnersText += *w + QLatin1Char('#');
            }
        }
        expected << places;
        QJsonArray counts;
        for (int n : c.counts)
            counts.append(n);
        jsCases.append(QJsonObject{{"seed", QString::fromLatin1(seed.toHex())}, {"n", c.size}, {"counts", counts}});
    }

    HeadlessBrowser browser;
    QString why;
    ASSERT_TRUE(browser.start(&why)) << qPrintable(why);
    const QString script = PhoneHall::checkScript();
    ASSERT_FALSE(script.isEmpty());
    const QString expression =
        script + QStringLiteral(";JSON.stringify(%1.map(function(c){return HallCheck.draw(HallCheck.fromHex(c.seed),"
                                "c.n,c.counts,1e9).map(function(w){return w.place;});}))")
                     .arg(QString::fromUtf8(QJsonDocument(jsCases).toJson(QJsonDocument::Compact)));
    const QJsonArray js = QJsonDocument::fromJson(browser.evaluate(expression).toString().toUtf8()).array();
    // An evaluation that fails gives no array, so its size is 0 and the test stops here with the
    // browser's error. The loop below relies on this when it indexes expected.
    ASSERT_EQ(js.size(), int(std::size(cases))) << qPrintable(browser.lastError());
    for (int i = 0; i < js.size(); ++i) {
        QList<int> places;
        for (const QJsonValue &v : js.at(i).toArray())
            places << v.toInt();
        EXPECT_EQ(places, expected.at(i)) << "case " << i;
    }
    // The script's SHA-256 against the program's, across the block boundaries.
    for (const int length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1000}) {
        const QByteArray bytes(length, 'x');
        EXPECT_EQ(
            browser.evaluate(script + QStringLiteral(";HallCheck.sha256Hex('%1')").arg(QString::fromLatin1(bytes)))
                .toString(),
            DrawChance::sha256Hex(bytes))
            << length;
    }
}

TEST(HallCheckRule, ThePagesCheckFollowsEarlierWinnersKeptOutAndForfeits)
{
    // 50 guests, three of them earlier winners kept out; the second winner forfeits and the prize goes on.
    const QByteArray seed = QCryptographicHash::hash("exclusions", QCryptographicHash::Sha256);
    const QByteArray key(32, '\x11');
    QStringList entries;
    for (int i = 0; i < 50; ++i)
        entries << QStringLiteral("1390000%1").arg(1000 + i * 13);
    // Places count from 1, so place 3 is entries[2]. The draw uses the 47 numbers left, but each
    // winner's place is looked up in the full list of 50: the third number in drawnFrom is at
    // place 4.
    const QList<int> excludedPlaces{3, 10, 20};
    QStringList drawnFrom;
    for (int i = 0; i < entries.size(); ++i)
        if (!excludedPlaces.contains(i + 1))
            drawnFrom << entries[i];
    const ParticipantPool pool(drawnFrom);
    const DrawChance chance(seed);
    const QStringList classes{QStringLiteral("四等奖"), QStringLiteral("三等奖"), QStringLiteral("二等奖"),
                              QStringLiteral("一等奖")};
    const QList<int> counts{2, 1, 1, 1};
    const QList<int> stepOf{0, 0, 0, 1, 2, 3}; // winner 2 forfeits: the fourth prize takes three draws
    QJsonArray winners;
    QString winnersText;
    for (int k = 1; k <= 6; ++k) {
        // Six draws can't exhaust 47 distinct numbers, so the result is dereferenced directly. The
        // forfeiting winner's number is added to winnersText like the others and can't be drawn
        // again.
        const QString w = *pool.pickWinner(winnersText, chance, std::uint32_t(k));
        winnersText += w + QLatin1Char('#');
        QJsonObject o{{"k", k}, {"class", classes[stepOf[k - 1]]}, {"place", int(entries.indexOf(w)) + 1}};
        if (k == 2)
            o.insert("forfeited", true);
        winners.append(o);
    }
    // The published list covers all 50 guests, including those kept out, and listSize below agrees
    // with it. The callback is given places from 1, hence the index i - 1.
    const QByteArray list =
        HallRules::publishedList(key, entries.size(), [&](qsizetype i) { return entries.at(i - 1); });
    QJsonArray prizes, excluded;
    for (int s = 0; s < 4; ++s)
        prizes.append(QJsonObject{{"class", classes[s]}, {"winners", counts[s]}});
    for (int p : excludedPlaces)
        excluded.append(p);
    QJsonObject state{{"seed", QString::fromLatin1(seed.toHex())},
                      {"seedSha256", DrawChance::sha256Hex(seed)},
                      {"listSha256", HallRules::publishedSha256(list)},
                      {"listSize", int(entries.size())},
                      {"prizes", prizes},
                      {"winners", winners},
                      {"excluded", excluded},
                      {"phase", "complete"}};

    HeadlessBrowser browser;
    QString why;
    ASSERT_TRUE(browser.start(&why)) << qPrintable(why);
    auto verify = [&](const QJsonObject &s) {
        return browser
            .evaluate(
                PhoneHall::checkScript() +
                QStringLiteral(";JSON.stringify(HallCheck.verify(%1,%2,{}))")
                    .arg(QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(
                             QJsonDocument(QJsonArray{QString::fromLatin1(list)}).toJson(QJsonDocument::Compact)) +
                             QStringLiteral("[0]")))
            .toString();
    };
    // The untouched state has to pass first, which shows that the two refusals below come from the
    // single change made to each copy. An empty answer parses to an object without "ok", which
    // reads as false and fails here.
    const QJsonObject ok = QJsonDocument::fromJson(verify(state).toUtf8()).object();
    EXPECT_TRUE(ok.value("ok").toBool()) << qPrintable(ok.value("text").toString());
    // Without the places kept out the seed draws other places.
    QJsonObject without = state;
    without.insert("excluded", QJsonArray());
    EXPECT_FALSE(QJsonDocument::fromJson(verify(without).toUtf8()).object().value("ok").toBool());
    // A forfeit not announced leaves the prizes out of step.
    QJsonArray unmarked = winners;
    QJsonObject second = unmarked.at(1).toObject();
    // Without the mark, draws 1 and 2 already use up both fourth prizes, so draw 3 should belong
    // to 三等奖 but is announced as 四等奖.
    second.remove("forfeited");
    unmarked.replace(1, second);
    QJsonObject noForfeit = state;
    noForfeit.insert("winners", unmarked);
    EXPECT_FALSE(QJsonDocument::fromJson(verify(noForfeit).toUtf8()).object().value("ok").toBool());
}
