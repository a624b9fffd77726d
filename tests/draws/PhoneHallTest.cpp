// The number draw with guests signing in from their phones: the sign-in rules, commitment before list,
// the draw from the list, its record and `--verify`, the results the phones poll.
#include "PhoneHallTestSupport.h"
#include "RawHttpClient.h"

#include "app/ActivityLauncher.h"
#include "components/QrCodeCard.h"
#include "components/QrCodeLabel.h"
#include "draws/audit/DrawVerifier.h"
#include "draws/phones/HallRules.h"
#include "draws/phones/PhoneHall.h"
#include "draws/phones/ResultsBoard.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "platform/DrawChance.h"
#include "platform/Random.h"
#include "records/DrawRecord.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <future>

namespace {

// Adds to the loopback base the opening of the screen and a small HTTP client for the phones.
// openSignIn() has to run before signIn() and state_(), because it fills the two paths they
// request; the port comes from the base's SetUp().
class PhoneHallFixture : public PhoneHallTestBase
{
protected:
    // Phone sign-in chosen, the draw at 10:30, the screen opened at 10:29.
    void openSignIn(const QStringList &quantities = {"1", "1", "2", "2"})
    {
        // The defaults add up to 1 + 1 + 2 + 2 = 6 prizes, which the tests below count on: six
        // guests all win, and a lone guest leaves the draw short.
        setQuantities(quantities);
        button("手机签到单选框")->click();
        box("编辑框9")->setText("10");
        box("编辑框10")->setText("30");
        button("号码抽奖设置正确")->click();
        ASSERT_EQ(state->drawMode(), 1);
        // The clock is set before the screen is built, one minute ahead of the draw time entered
        // above, so the hall is found signing in rather than closed.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
        screen = new NumberDrawScreen(*state, panel, winners, console.get());
        screen->show();
        hall = screen->phoneHall();
        ASSERT_TRUE(hall);
        ASSERT_EQ(hall->phase(), PhoneHall::Phase::SigningIn) << qPrintable(hall->errorString());
        signInPath = QUrl(hall->signInUrl()).path().toLatin1();
        resultsPath = QUrl(hall->resultsUrl()).path().toLatin1();
    }

    // Sends raw bytes and waits for the reply with the event loop turning. Calling get() straight
    // away would block this thread, and an answer that needs the loop would not come; polling with
    // a zero wait keeps the loop running.
    RawHttpResponse exchange(const QByteArray &bytes, const QByteArray &source = QByteArray())
    {
        RawHttpClient::Request r;
        r.bytes = bytes;
        r.port = port;
        r.source = source;
        std::future<RawHttpResponse> answer = RawHttpClient::start(r);
        runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    }
    // The source address lets one machine play several phones: the server limits the rate per
    // phone, so tests that send many forms give them different 127.0.0.x addresses.
    RawHttpResponse signIn(const QByteArray &name, const QByteArray &phone, const QByteArray &source = "127.0.0.1")
    {
        return exchange(RawHttpClient::formPost(signInPath, {{"name", name}, {"phone", phone}}, QByteArray(),
                                                QByteArray(), QByteArray(), QByteArray()),
                        source);
    }
    // The trailing underscore keeps the name apart from the inherited state pointer. An answer
    // that is no JSON object gives an empty object, so a check on one of its values fails in the
    // comparison.
    QJsonObject state_()
    {
        const RawHttpResponse r = exchange(RawHttpClient::get(resultsPath + "/state"));
        return QJsonDocument::fromJson(r.body).object();
    }

    // Clears itself when the hall is destroyed, so ASSERT_TRUE(hall) after the screen has gone
    // proves that the hall outlived it.
    QPointer<PhoneHall> hall;
    QByteArray signInPath;
    QByteArray resultsPath;
};

} // namespace

TEST_F(PhoneHallFixture, GuestsSignInFromPhonesAndAreDrawnFromTheListWithTheSeedCommittedBeforeSignInOpened)
{
    // Fixed before openSignIn(), because the commitment already stands when the screen opens; the
    // hash is taken over the 32 raw bytes, not over their hex text.
    Random::fixDrawSeed(QByteArray(32, '\x5a'));
    openSignIn();
    // The commitment stands on the screen and on the page before anyone has signed in.
    const QString commitment = DrawChance::sha256Hex(QByteArray(32, '\x5a'));
    EXPECT_EQ(hall->seedSha256(), commitment);
    EXPECT_TRUE(screenLabel("种子承诺标签")->text().contains(commitment));
    EXPECT_EQ(screenLabel("手机签到人数")->text(), QStringLiteral("已签到 0 人"));
    EXPECT_EQ(screenLabel("手机签到网址")->text(), hall->signInUrl());
    EXPECT_TRUE(screenLabel("手机签到网址")->isVisible());
    EXPECT_EQ(state_().value("seedSha256").toString(), commitment);
    // One small answer per change: a phone that has it gets 304 and no body.
    const RawHttpResponse first = exchange(RawHttpClient::get(resultsPath + "/state"));
    ASSERT_FALSE(first.header("etag").isEmpty());
    const RawHttpResponse again = exchange(
        "GET " + resultsPath + "/state HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + first.header("etag") + "\r\n\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.isEmpty());

    const QStringList phones = phoneNumbers(6);
    for (int i = 0; i < phones.size(); ++i) {
        const RawHttpResponse r = signIn(QStringLiteral("来宾%1").arg(i + 1).toUtf8(), phones[i].toLatin1(),
                                         QByteArray("127.0.0.") + QByteArray::number(10 + i));
        ASSERT_EQ(r.status, 200) << r.body.constData();
        EXPECT_TRUE(r.text().contains(QStringLiteral("签到成功")));
        // The reply is searched as HTML source, which is why the ampersand in the link below is
        // looked for in its escaped form. In that link p is the guest's place counted from 1, and
        // h is the keyed hash of the guest's number.
        EXPECT_TRUE(r.text().contains(QStringLiteral("id=\"results\"")));
        // The receipt travels in the link's fragment, never to the server.
        EXPECT_TRUE(
            r.text().contains(QStringLiteral("#p=%1&amp;h=%2")
                                  .arg(i + 1)
                                  .arg(QString::fromLatin1(HallRules::receipt(hall->recordFacts().key, phones[i])))));
    }
    EXPECT_EQ(screenLabel("手机签到人数")->text(), QStringLiteral("已签到 6 人"));
    EXPECT_EQ(state_().value("count").toInt(), 6);

    // The draw minute: sign-in closes, the list is published, the winners are drawn. While they roll, the card
    // is gone and the list's commitment stands above the seed's.
    bool listShown = false, cardGone = false;
    // These checks have to run from inside a frame, because waitUntilGone() returns when the
    // screen and its labels no longer exist. The screen is also the connection's context, so the
    // lambda goes with it.
    QObject::connect(screen.data(), &NumberDrawScreen::frameShown, screen.data(), [&] {
        // Both flags are overwritten at each frame, so what counts in the end is the last frame
        // shown; the null test covers a frame without the label.
        const QLabel *list = screenLabel("名单承诺标签");
        listShown = list && list->isVisible() && list->text().contains(hall->listSha256()) &&
                    list->text().contains(QStringLiteral("6 人"));
        cardGone = !screen->findChild<QWidget *>(QStringLiteral("手机签到卡片"))->isVisible() &&
                   screenLabel("标签2")->text() == QStringLiteral("签到已结束，6 人参加抽奖");
        const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS");
        if (!folder.isEmpty() && !QFile::exists(folder + QStringLiteral("/hall-drawing.png")))
            screen->grab().save(folder + QStringLiteral("/hall-drawing.png"));
    });
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(waitUntilGone());
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(cardGone);
    ASSERT_TRUE(hall);
    EXPECT_EQ(hall->phase(), PhoneHall::Phase::Ended);
    // The entries keep the order of signing in, which makes a guest's place the index plus one.
    // With six prizes for six guests everybody wins, hence six rows.
    EXPECT_EQ(hall->entries(), phones);
    ASSERT_EQ(winners->rows().size(), 6);

    const RawHttpResponse late = signIn("迟到", "13912345678");
    EXPECT_EQ(late.status, 503);
    EXPECT_TRUE(late.text().contains(QStringLiteral("签到已结束")));
    EXPECT_EQ(hall->count(), 6);
    const RawHttpResponse form = exchange(RawHttpClient::get(signInPath));
    EXPECT_TRUE(form.text().contains(QStringLiteral("签到已结束")));

    // The phones see the masked winners, the list commitment and, now, the seed.
    const QJsonObject results = state_();
    EXPECT_EQ(results.value("phase").toString(), QStringLiteral("complete"));
    EXPECT_EQ(results.value("seed").toString(), QString::fromLatin1(QByteArray(32, '\x5a').toHex()));
    EXPECT_EQ(results.value("listSha256").toString(), hall->listSha256());
    const QJsonArray shown = results.value("winners").toArray();
    ASSERT_EQ(shown.size(), 6);
    for (int k = 0; k < 6; ++k) {
        const QJsonObject w = shown.at(k).toObject();
        // The board lists the winners in the order drawn, while place is the position in the
        // sign-in list: if the third guest is drawn first, k is 0 and place is 3. A number such as
        // 13912345678 is shown as 139****5678.
        const QString entry = winnerNumbers().at(k);
        EXPECT_EQ(w.value("place").toInt(), phones.indexOf(entry) + 1);
        EXPECT_EQ(w.value("number").toString(), entry.left(3) + QStringLiteral("****") + entry.right(4));
        EXPECT_EQ(w.value("name").toString(), QStringLiteral("来*"));
    }
    const QByteArray body = exchange(RawHttpClient::get(resultsPath + "/state")).body;
    EXPECT_FALSE(body.contains(phones[0].toLatin1()));
    const RawHttpResponse list = exchange(RawHttpClient::get(resultsPath + "/list"));
    EXPECT_EQ(HallRules::publishedSha256(list.body), hall->listSha256());
    EXPECT_FALSE(list.body.contains(phones[0].toLatin1()));

    // The record says when the seed was committed and the list closed; --verify re-checks it.
    const QDir records(path(DrawRecord::folderName()));
    const QStringList files = records.entryList({"*_number.json"});
    ASSERT_EQ(files.size(), 1);
    const DrawVerifier::Verdict verdict = DrawVerifier::verify(records.filePath(files[0]));
    EXPECT_TRUE(verdict.match) << qPrintable(verdict.line);
    EXPECT_TRUE(verdict.line.contains(hall->listSha256())) << qPrintable(verdict.line);
    QFile recordFile(records.filePath(files[0]));
    ASSERT_TRUE(recordFile.open(QIODevice::ReadOnly));
    const QByteArray recordBytes = recordFile.readAll();
    QString why;
    bool intact = false;
    const std::optional<DrawRecord> record = DrawRecord::fromJson(recordBytes, &why, &intact);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->phoneSignIn.seedCommitted, QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    EXPECT_EQ(record->phoneSignIn.listClosed, QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    EXPECT_EQ(record->phoneSignIn.publishedSha256, hall->listSha256());

    // A record whose published list was not the one drawn from fails.
    QByteArray edited = recordBytes;
    // Sixty-four letters a have the length and alphabet of a SHA-256 in hex, so the record still
    // parses and the check gets as far as comparing the published list. verifyBytes() takes the
    // altered copy from memory, and the file on disk stays as it was.
    edited.replace(hall->listSha256().toLatin1(), QByteArray(64, 'a'));
    QFile listFile(records.filePath(record->listFile));
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const DrawVerifier::Verdict bad = DrawVerifier::verifyBytes(edited, listFile.readAll());
    EXPECT_FALSE(bad.match);
    EXPECT_TRUE(bad.line.contains(QStringLiteral("published list mismatch"))) << qPrintable(bad.line);
}

TEST_F(PhoneHallFixture, SignInsThatBreakTheRulesAreRefusedAndChangeNothing)
{
    openSignIn();
    ASSERT_EQ(signIn("张三", "13800138000").status, 200);
    // 138 0013 8000 is answered with 409 and not 400, so blanks are dropped before the length
    // check and before the comparison with numbers already in. The escaped name is U+200B and
    // U+200E in UTF-8; cleaning leaves nothing of it, so it counts as empty.
    struct Case
    {
        const char *what;
        QByteArray name;
        QByteArray phone;
        int status;
        const char *says;
    } cases[] = {
        {"the same number again", "李四", "13800138000", 409, "该手机号已经签到"},
        {"the same number with blanks", "李四", "138 0013 8000", 409, "该手机号已经签到"},
        {"ten digits", "李四", "1380013800", 400, "请输入11位手机号码"},
        {"twelve digits", "李四", "138001380001", 400, "请输入11位手机号码"},
        {"not starting with 1", "李四", "23800138000", 400, "请输入11位手机号码"},
        {"letters", "李四", "1380013800a", 400, "请输入11位手机号码"},
        {"no name", "  ", "13800138001", 400, "姓名与手机号都不能为空"},
        {"a name of format characters only", "\xE2\x80\x8B\xE2\x80\x8E", "13800138001", 400, "姓名与手机号都不能为空"},
        {"no number", "李四", "", 400, "姓名与手机号都不能为空"},
    };
    int source = 20;
    for (const Case &c : cases) {
        const RawHttpResponse r = signIn(c.name, c.phone, QByteArray("127.0.0.") + QByteArray::number(source++));
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.text().contains(QString::fromUtf8(c.says))) << c.what << r.body.constData();
    }
    // The photo page's rules hold: its token, its sizes, its rate per phone.
    const RawHttpResponse wrongToken = exchange(RawHttpClient::formPost(
        "/s/AAAAAAAAAAAAAAAAAAAAAA", {{"name", "李四"}, {"phone", "13800138009"}}, {}, {}, {}, {}));
    EXPECT_EQ(wrongToken.status, 404);
    EXPECT_EQ(signIn(QByteArray(41, 'a'), "13800138009", "127.0.0.60").status, 400);
    int tooFast = 0;
    // The empty name keeps these posts from adding a guest whatever the limit does, so the count
    // below stays 1. At least one 429 is asked for, not an exact number, as the timing of the four
    // can vary.
    for (int i = 0; i < 4; ++i)
        tooFast += signIn("", "13800138009", "127.0.0.61").status == 429 ? 1 : 0;
    EXPECT_GE(tooFast, 1) << "more than three sign-ins a second from one phone";
    EXPECT_EQ(hall->count(), 1);
    EXPECT_EQ(screenLabel("手机签到人数")->text(), QStringLiteral("已签到 1 人"));
    // The name is kept clean: blanks for control characters, no invisible format characters.
    ASSERT_EQ(signIn("王\xE2\x80\xAE五\t", "13800138002", "127.0.0.40").status, 200);
    hall->closeSignIn();
    const RawHttpResponse late = signIn("赵六", "13800138003", "127.0.0.41");
    EXPECT_EQ(late.status, 503);
    EXPECT_TRUE(late.text().contains(QStringLiteral("签到已结束")));
    EXPECT_EQ(hall->count(), 2);
}

TEST(HallRules, CleanMaskAndCheckTheGuestsEntries)
{
    EXPECT_EQ(HallRules::mobileNumber(" 139-1234-5678 "), QStringLiteral("13912345678"));
    EXPECT_EQ(HallRules::mobileNumber("1391234567"), QString());
    EXPECT_EQ(HallRules::mobileNumber("０１３９"), QString());
    EXPECT_EQ(HallRules::cleanName(QStringLiteral("\u200B张\u202E三\n")), QStringLiteral("张三"));
    EXPECT_EQ(HallRules::cleanName(QStringLiteral("一二三四五六七")), QStringLiteral("一二三四五"));
    EXPECT_EQ(HallRules::maskName(QStringLiteral("张三丰")), QStringLiteral("张*"));
    // U+2A6A5 takes two UTF-16 units in a QString, so the mask has to keep a whole character;
    // keeping one unit would leave half of it.
    EXPECT_EQ(HallRules::maskName(QStringLiteral("\U0002A6A5x")), QStringLiteral("\U0002A6A5*"));
    const QByteArray key(32, '\x01');
    // The receipt is the SHA-256 of the key followed by the number, in hex. Without the key, an
    // 11-digit number could be found from its hash by trying the numbers one by one.
    EXPECT_EQ(HallRules::receipt(key, "13912345678"),
              QCryptographicHash::hash(key + "13912345678", QCryptographicHash::Sha256).toHex());
    // The callback is asked for places 1 and 2, not 0 and 1. A line is 64 hex characters plus CR
    // LF, the last one included, so the list is 2 x 66 = 132 bytes. The line ends matter, since
    // guests compare a hash of the list as served.
    const QByteArray published =
        HallRules::publishedList(key, 2, [](qsizetype i) { return QStringLiteral("1391234567%1").arg(i); });
    EXPECT_EQ(published,
              HallRules::receipt(key, "13912345671") + "\r\n" + HallRules::receipt(key, "13912345672") + "\r\n");
}

TEST(ResultsBoard, AnUnchangedAnswerIsNotSentAgain)
{
    ResultsBoard board("<html></html>", "default-src 'none'");
    board.setState("{\"v\":1}");
    const ResultsBoard::Answer first = board.answer("/state", QByteArray());
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QByteArray("{\"v\":1}"));
    EXPECT_EQ(board.answer("/state", first.etag).status, 304);
    // The same bytes are set again and yet the old tag stops matching, so the tag follows the
    // calls of setState() and not the content.
    board.setState("{\"v\":1}");
    const ResultsBoard::Answer again = board.answer("/state", first.etag);
    EXPECT_EQ(again.status, 200) << "a new version is a new answer";
    EXPECT_EQ(board.answer("/list", QByteArray()).status, 404) << "no list before the close";
    EXPECT_EQ(board.answer("/other", QByteArray()).status, 404);
    EXPECT_EQ(board.answer("", QByteArray()).body, QByteArray("<html></html>"));
}

TEST_F(PhoneHallFixture, TheSignInCardShowsALargeCodeAndALegibleAddressAtEverySize)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        state->setDrawScreenSize(size);
        openSignIn();
        auto *code = screen->findChild<QrCodeLabel *>(QStringLiteral("手机签到二维码"));
        ASSERT_TRUE(code);
        EXPECT_TRUE(code->hasCode());
        EXPECT_GE(code->height(), size.height() / 3) << size.width();
        EXPECT_GE(code->width(), size.height() / 3);
        EXPECT_GE(screenLabel("手机签到网址")->font().pixelSize(), QrCodeCard::addressPixelsFor(size.height()));
        EXPECT_GE(code->height(), QrCodeCard::codeSideFor(size.height()));
        // The address is shown whole.
        const QLabel *url = screenLabel("手机签到网址");
        EXPECT_LE(url->fontMetrics().horizontalAdvance(url->text()), url->width()) << size.width();
        const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS");
        if (!folder.isEmpty())
            screen->grab().save(QStringLiteral("%1/hall-card-%2.png").arg(folder).arg(size.width()));
        // The next round builds a new screen into the same pointer and sets the clock back to
        // 10:29, so the old one has to be gone first.
        delete screen.data();
        ASSERT_TRUE(runUntil([&] { return !screen; }));
    }
}

TEST_F(PhoneHallFixture, TheResultsStayAfterTheScreenClosesUntilTheNextActivityStarts)
{
    openSignIn();
    ASSERT_EQ(signIn("张三", "13800138000").status, 200);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    // One guest for six prizes: the list runs out, the draw stops, the operator closes the screen.
    ASSERT_TRUE(waitForPhase(NumberDrawScreen::Phase::Stopped));
    screen->close();
    ASSERT_TRUE(waitUntilGone());
    ASSERT_TRUE(hall);
    const QJsonObject shown = state_();
    EXPECT_EQ(shown.value("phase").toString(), QStringLiteral("stopped"));
    EXPECT_EQ(shown.value("winners").toArray().size(), 1);
    // The seed is revealed for a stopped draw too, so one that ran out of guests can also be
    // checked.
    EXPECT_FALSE(shown.value("seed").toString().isEmpty());

    ActivityLauncher launcher(*state, console.get());
    launcher.setFactory(2, [] { return new QWidget; });
    state->setDrawMode(2);
    launcher.startActivity();
    EXPECT_EQ(hall->phase(), PhoneHall::Phase::Off);
    // Status 0 is how the client reports no HTTP answer at all, as opposed to an error page from a
    // running server.
    EXPECT_EQ(exchange(RawHttpClient::get(resultsPath + "/state")).status, 0) << "nothing listens any more";
    launcher.closeAll();
}
