#include "PhotoTestSupport.h"
#include "RawHttpClient.h"
#include "TestPictures.h"

#include "components/QrCodeLabel.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "draws/photo/PhotoFrame.h"
#include "formats/Gbk.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QUrl>
#include <algorithm>

namespace {

// The sign-in screen of a sign-in system, serving the phone page, and phones that talk to it.
class PhoneSignIn : public PhotoFixture
{
protected:
    PhoneSignInServer *server() const { return screen->phoneSignIn(); }
    QByteArray pagePath() const { return "/s/" + server()->token().toLatin1(); }

    // To the open screen's server, or to the port it had once the screen is gone.
    std::future<RawHttpResponse> post(const QByteArray &bytes, const QByteArray &source)
    {
        if (screen && server())
            port = server()->port();
        return RawHttpClient::start({bytes, "127.0.0.1", port, source});
    }
    RawHttpResponse send(const QByteArray &bytes, const QByteArray &source = "127.0.0.1")
    {
        std::future<RawHttpResponse> answer = post(bytes, source);
        return wait(answer);
    }
    RawHttpResponse wait(std::future<RawHttpResponse> &answer)
    {
        const bool done =
            runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return done ? answer.get() : RawHttpResponse();
    }
    QByteArray signInPost(const QByteArray &name, const QByteArray &phone, const QByteArray &file,
                          const QByteArray &target = QByteArray())
    {
        return RawHttpClient::formPost(target.isEmpty() ? pagePath() : target, {{"name", name}, {"phone", phone}},
                                       "selfie", file.isEmpty() ? QByteArray() : "selfie.jpg", "image/jpeg", file);
    }
    QStringList stripNames() const
    {
        QStringList names;
        auto *strip = control<QListWidget>(QStringLiteral("超级列表框1"));
        for (int i = 0; i < strip->count(); ++i)
            names.append(strip->item(i)->text());
        return names;
    }

    quint16 port = 0;
};

TEST_F(PhoneSignIn, TheScreenShowsTheCodeOfItsAddressAndServesOnlyWhileOpen)
{
    ASSERT_TRUE(openScreen(true));
    ASSERT_NE(server(), nullptr);
    ASSERT_TRUE(server()->isListening());
    const QString url = control<QLabel>(QStringLiteral("手机签到网址"))->text();
    EXPECT_EQ(url, server()->url());
    const QUrl parsed(url);
    EXPECT_EQ(parsed.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(parsed.port(), panel->phoneSignInBox()->port());
    EXPECT_TRUE(parsed.path().startsWith(QStringLiteral("/s/")));
    EXPECT_EQ(parsed.path().size(), 3 + 22);

    // What a phone reads from the screen is that address.
    auto *qr = control<QrCodeLabel>(QStringLiteral("手机签到二维码"));
    ASSERT_TRUE(qr->isVisible());
    const QString shot = path(QStringLiteral("qr.png"));
    ASSERT_TRUE(qr->grab().save(shot, "PNG"));
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), shot});
    ASSERT_TRUE(zbar.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), url);
    EXPECT_EQ(send(RawHttpClient::get(pagePath())).status, 200);

    // A photo on view shows over the camera picture and leaves the code in sight.
    auto *photo = control<PhotoFrame>(QStringLiteral("图片框1"));
    photo->setImage(QImage(10, 10, QImage::Format_RGB32));
    EXPECT_TRUE(photo->isVisible());
    EXPECT_TRUE(qr->isVisible());
    EXPECT_FALSE(photo->geometry().intersects(qr->parentWidget()->geometry()));
    photo->clear();
    EXPECT_FALSE(photo->isVisible());
    EXPECT_TRUE(qr->isVisible());

    // Closing the screen ends the sign-in: its page says so, and the results page stays at its address for the
    // photo draw to come. The next opening has an address of its own.
    const QByteArray oldPath = pagePath();
    const QByteArray resultsPath = "/r/" + server()->token().toLatin1();
    const quint16 oldPort = server()->port();
    screen->close();
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    const RawHttpResponse closed = send(RawHttpClient::get(oldPath));
    EXPECT_TRUE(closed.text().contains(QStringLiteral("签到已经结束"))) << closed.body.constData();
    EXPECT_FALSE(closed.text().contains(QStringLiteral("name=\"selfie\"")));
    EXPECT_EQ(send(RawHttpClient::get(resultsPath + "/state")).status, 200);
    ASSERT_TRUE(openScreen(true));
    EXPECT_EQ(server()->port(), oldPort);
    EXPECT_NE(pagePath(), oldPath);
    EXPECT_EQ(send(RawHttpClient::get(oldPath)).status, 404);
}

TEST_F(PhoneSignIn, TheDrawSystemServesNoPageAndATakenPortIsShownNotHidden)
{
    ASSERT_TRUE(openScreen(false));
    EXPECT_EQ(server(), nullptr);
    EXPECT_EQ(control<QWidget>(QStringLiteral("手机签到二维码")), nullptr);
    delete screen.data();

    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, panel->phoneSignInBox()->port()));
    ASSERT_TRUE(openScreen(true));
    EXPECT_FALSE(server()->isListening());
    EXPECT_FALSE(control<QrCodeLabel>(QStringLiteral("手机签到二维码"))->hasCode());
    EXPECT_TRUE(control<QLabel>(QStringLiteral("手机签到网址"))->text().startsWith(QStringLiteral("手机签到未能启动")));
    // The desk signs guests in all the same.
    signIn(QStringLiteral("王五"), QStringLiteral("139"));
    EXPECT_EQ(screen->database().count(), 1);
}

TEST_F(PhoneSignIn, EachRequestIsAnsweredAsTheTableSays)
{
    ASSERT_TRUE(openScreen(true));
    const QByteArray path = pagePath();
    const QByteArray selfie = TestPictures::selfieJpeg();
    const QByteArray otherToken = "/s/" + QByteArray(path.size() - 3, 'A');
    const struct
    {
        const char *what;
        QByteArray request;
        int status;
        const char *shows; // a text the answer page holds
    } cases[] = {
        {"the form", RawHttpClient::get(path), 200, "capture=\"user\""},
        {"the form, with a query", RawHttpClient::get(path + "?from=qr"), 200, "name=\"phone\""},
        {"a wrong token", RawHttpClient::get(otherToken), 404, "二维码"},
        {"the token cut short", RawHttpClient::get(path.chopped(1)), 404, ""},
        {"the token and more", RawHttpClient::get(path + "/x"), 404, ""},
        {"the root", RawHttpClient::get("/"), 404, ""},
        {"an icon", RawHttpClient::get("/favicon.ico"), 404, ""},
        {"a path out of the folder", RawHttpClient::get("/s/../../etc/passwd"), 404, ""},
        {"a post to a wrong token", signInPost("王五", "138", selfie, otherToken), 404, ""},
        {"another method", "DELETE " + path + " HTTP/1.1\r\nHost: a\r\n\r\n", 405, ""},
        {"not HTTP", "HELLO\r\n\r\n", 400, ""},
        {"no length", "POST " + path + " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\n\r\n", 411, ""},
        {"chunked",
         "POST " + path +
             " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"
             "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         501, ""},
        // Refused from the header while nothing of the 9 MB has been sent.
        {"an upload above 8 MB",
         "POST " + path +
             " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"
             "Content-Length: 9000000\r\n\r\n",
         413, "8 MB"},
        {"a plain form post",
         "POST " + path +
             " HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: 15\r\n\r\nname=a&phone=12",
         400, ""},
        {"a broken form",
         "POST " + path +
             " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"
             "Content-Length: 11\r\n\r\n--x\r\nbroken",
         400, ""},
        {"no selfie", signInPost("王五", "138", QByteArray()), 400, "请先拍一张自拍照"},
        {"no name", signInPost("  ", "138", selfie), 400, "姓名与手机号都不能为空,请重新输入."},
        {"a name above 40 characters", signInPost(QByteArray(41, 'a'), "138", selfie), 400, "姓名太长"},
        {"a number above 40 characters", signInPost("王五", QByteArray(41, '1'), selfie), 400, "手机号太长"},
        {"a name that is no UTF-8", signInPost("\xff\xfe", "138", selfie), 400, ""},
        {"not a picture", signInPost("王五", "138", "<?php system($_GET['c']); ?>"), 400, "不是照片"},
        {"above the pixel limit", signInPost("王五", "138", TestPictures::pngHeader(10000, 8000)), 400, "像素"},
        {"a guest", signInPost("王五", "13800138000", selfie), 200, "签到成功"},
        {"the same name again", signInPost("王五", "13900000000", selfie), 409, "参与者重复,请修改"},
        // 12 bytes, stored as the desk stores them: cut to 10, and then the same name as the stored one.
        {"a long name", signInPost("ABCDEFGHIJKL", "1", selfie), 200, "ABCDEFGHIJ"},
        {"the same name past the cut", signInPost("ABCDEFGHIJXY", "2", selfie), 409, ""},
        // Markup, quotes, SQL and paths are only text: stored as typed, shown escaped.
        {"a name of markup", signInPost("<b>'x'</b>", "1", selfie), 200, "&lt;b&gt;&#39;x&#39;"},
        {"a name of SQL", signInPost("');DROP--", "1", selfie), 200, "&#39;);DROP--"},
    };
    int source = 10;
    for (const auto &c : cases) {
        // Each case from an address of its own, so the sign-in allowance of one phone plays no part here.
        const RawHttpResponse r = send(c.request, "127.0.0." + QByteArray::number(source++));
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.text().contains(QString::fromUtf8(c.shows))) << c.what;
        if (r.status != 0) {
            EXPECT_EQ(r.header("Connection"), "close") << c.what;
            EXPECT_TRUE(r.header("Content-Security-Policy").contains("default-src 'none'")) << c.what;
        }
    }
    const QList<PhotoGuest> guests = screen->database().guests();
    ASSERT_EQ(guests.size(), 4);
    EXPECT_EQ(guests[0].name, QStringLiteral("王五"));
    EXPECT_EQ(guests[1].name, QStringLiteral("ABCDEFGHIJ"));
    EXPECT_EQ(guests[2].name, QStringLiteral("<b>'x'</b>"));
    EXPECT_EQ(guests[3].name, QStringLiteral("');DROP--"));
    // Numbers as the desk gives them: refused duplicates use one up too.
    EXPECT_EQ(guests[0].number, 1);
    EXPECT_EQ(guests[1].number, 3);
    EXPECT_EQ(guests[2].number, 5);
    // The photo is the program's own BMP at the capture window's size.
    EXPECT_EQ(QImage::fromData(screen->database().photo(1), "BMP").size(), screen->photoSize());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral("DROP")).size(), 0);
}

TEST_F(PhoneSignIn, OnePhoneGetsAFewSignInsASecondAndAnOversizedUploadIsCutShort)
{
    ASSERT_TRUE(openScreen(true));
    const QByteArray selfie = TestPictures::selfieJpeg();
    // Four in a row from one phone: three are taken, the fourth is asked to wait.
    QList<int> statuses;
    for (int i = 0; i < PhoneSignInServer::kSignInsPerSecond + 1; ++i) {
        const RawHttpResponse r = send(signInPost("客" + QByteArray::number(i), "1", selfie), "127.0.0.77");
        statuses.append(r.status);
        if (r.status == 429)
            EXPECT_EQ(r.header("Retry-After"), "1");
    }
    EXPECT_EQ(statuses, QList<int>({200, 200, 200, 429}));
    // Another phone is not held up by the first.
    EXPECT_EQ(send(signInPost("另一位", "2", selfie), "127.0.0.78").status, 200);
    EXPECT_EQ(screen->database().count(), 4);

    // A body of 12 MB really on its way: the answer comes while most of it has not been sent.
    const QByteArray head =
        "POST " + pagePath() +
        " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: 12000000\r\n\r\n";
    const RawHttpResponse r = send(head + QByteArray(12000000, 'x'), "127.0.0.90");
    EXPECT_EQ(r.status, 413);
    EXPECT_LT(r.bytesSent, 9000000);
}

TEST_F(PhoneSignIn, TwoPhonesAndTheDeskSignInAtOnce)
{
    ASSERT_TRUE(openScreen(true));
    click(QStringLiteral("查看按钮"));
    ASSERT_TRUE(control<QListWidget>(QStringLiteral("超级列表框1"))->isVisible());
    const QByteArray selfie = TestPictures::selfieJpeg();
    auto first = post(signInPost("手机甲", "13800000001", selfie), "127.0.0.21");
    auto second = post(signInPost("手机乙", "13800000002", selfie), "127.0.0.22");
    // The desk's guest while both phones are on their way.
    nameBox()->setText(QStringLiteral("柜台丙"));
    phoneBox()->setText(QStringLiteral("13800000003"));
    click(QStringLiteral("拍照按钮"));
    const RawHttpResponse a = wait(first), b = wait(second);
    ASSERT_TRUE(settle());
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(b.status, 200);
    const QList<PhotoGuest> guests = screen->database().guests();
    ASSERT_EQ(guests.size(), 3);
    QList<int> numbers;
    for (const PhotoGuest &g : guests)
        numbers.append(g.number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, QList<int>({1, 2, 3}));
    // Every guest is in the strip at once, whichever way they came.
    QStringList names = stripNames();
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("手机乙"), QStringLiteral("手机甲"), QStringLiteral("柜台丙")}));
    // Each phone's guest was heard and shown to the operator; the desk's confirmation ran its course.
    EXPECT_EQ(sounds.log.count(QStringLiteral("effect::/sounds/photo/shutter.wav")), 3);
    EXPECT_TRUE(nameBox()->text().isEmpty());
    // A phone's answer names the number the guest got.
    for (const RawHttpResponse *r : {&a, &b}) {
        const bool named = std::any_of(guests.begin(), guests.end(), [r](const PhotoGuest &g) {
            return r->text().contains(QStringLiteral("<strong>%1</strong>").arg(g.number)) &&
                   r->text().contains(g.name);
        });
        EXPECT_TRUE(named);
    }
}

// A name is taken once however many sign in with it at the same moment, and every guest the screen confirmed is
// in photo.edb itself once the screen has closed: the file alone, copied elsewhere, holds them.
TEST_F(PhoneSignIn, OneNameSentTogetherIsStoredOnceAndTheFileKeepsEveryConfirmedGuest)
{
    ASSERT_TRUE(openScreen(true));
    const QByteArray selfie = TestPictures::selfieJpeg();
    // Two phones and the desk with one name; two more phones with another one.
    std::future<RawHttpResponse> sameAsDesk[] = {post(signInPost("同名来宾", "13800000001", selfie), "127.0.0.31"),
                                                 post(signInPost("同名来宾", "13800000002", selfie), "127.0.0.32")};
    std::future<RawHttpResponse> twins[] = {post(signInPost("双机来宾", "13800000004", selfie), "127.0.0.34"),
                                            post(signInPost("双机来宾", "13800000005", selfie), "127.0.0.35")};
    nameBox()->setText(QStringLiteral("同名来宾"));
    phoneBox()->setText(QStringLiteral("13800000003"));
    click(QStringLiteral("拍照按钮"));
    QList<int> sameStatus, twinStatus;
    for (auto &answer : sameAsDesk)
        sameStatus.append(wait(answer).status);
    for (auto &answer : twins)
        twinStatus.append(wait(answer).status);
    ASSERT_TRUE(settle());
    // The desk's press came first: both phones hear the name is taken; of the two phones alike, one gets it.
    EXPECT_EQ(sameStatus, QList<int>({409, 409}));
    std::sort(twinStatus.begin(), twinStatus.end());
    EXPECT_EQ(twinStatus, QList<int>({200, 409}));
    QStringList names;
    for (const PhotoGuest &g : screen->database().guests())
        names.append(g.name);
    EXPECT_EQ(names.count(QStringLiteral("同名来宾")), 1);
    EXPECT_EQ(names.count(QStringLiteral("双机来宾")), 1);
    ASSERT_EQ(names.size(), 2);

    screen->close();
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("photo.edb-wal"))));
    const QString elsewhere = path(QStringLiteral("copy"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("photo.edb")), elsewhere + QStringLiteral("/photo.edb")));
    TableStore copy(elsewhere);
    ASSERT_TRUE(copy.openTable(PhotoDatabase::tableName()));
    QStringList kept;
    for (const TableRecord &r : copy.readColumns({QStringLiteral("姓名")}))
        kept.append(r.value(0).toString());
    kept.sort();
    names.sort();
    EXPECT_EQ(kept, names);
}

TEST_F(PhoneSignIn, ThePageSpeaksTheConsolesLanguageAndCarriesTheMeetingsName)
{
    state->setUiLanguage(2);
    panel->findChild<QAbstractButton *>(QStringLiteral("签到系统单选框"))->click();
    panel->findChild<QLineEdit *>(QStringLiteral("会议编辑框"))->setText(QStringLiteral("<Annual> \"Gala\""));
    ASSERT_TRUE(openScreen(true));
    const QString page = send(RawHttpClient::get(pagePath())).text();
    EXPECT_TRUE(page.contains(QStringLiteral("<html lang=\"en\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("Phone number")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>&lt;Annual&gt; &quot;Gala&quot;</h1>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<Annual>")));
}

TEST_F(PhoneSignIn, APhonesGuestIsExportedAndDrawnLikeAnyOther)
{
    ASSERT_TRUE(openScreen(true));
    ASSERT_EQ(send(signInPost("手机客", "13911112222", TestPictures::selfieJpeg())).status, 200);
    signIn(QStringLiteral("柜台客"), QStringLiteral("13933334444"));
    click(QStringLiteral("照片抽奖按钮"));
    click(QStringLiteral("导出文本按钮"));
    QFile exported(screen->textExportPath());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QString lines = Gbk::decode(exported.readAll());
    EXPECT_TRUE(lines.startsWith(QStringLiteral("1. 姓名: 手机客    ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("2. 姓名: 柜台客")));
    screen->close();
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));

    // The next activity draws from the same guests: two prizes for two guests, so the phone's guest wins.
    panel->findChild<QAbstractButton *>(QStringLiteral("抽奖系统单选框"))->click();
    panel->quantityBox(1)->setText(QStringLiteral("1"));
    panel->quantityBox(2)->setText(QStringLiteral("1"));
    panel->quantityBox(3)->setText(QStringLiteral("0"));
    ASSERT_TRUE(openScreen(false));
    click(QStringLiteral("照片抽奖按钮"));
    ASSERT_EQ(screen->phase(), PhotoSignInScreen::Phase::Stage);
    click(QStringLiteral("图形按钮1"));
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    QStringList numbers;
    for (const WinnerRow &row : winners->rows())
        numbers.append(row.number);
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({QStringLiteral("13911112222"), QStringLiteral("13933334444")}));
}

TEST_F(PhoneSignIn, NamesAreShownAsTextAndLookAlikesAreOneName)
{
    ASSERT_TRUE(openScreen(true));
    const QByteArray selfie = TestPictures::selfieJpeg();
    const struct
    {
        const char *what;
        QString typed;
        int status;
        QString stored; // empty: not stored
    } cases[] = {
        {"markup", QStringLiteral("<b>WOW</b>"), 200, QStringLiteral("<b>WOW</b>")},
        {"a name", QStringLiteral("张三"), 200, QStringLiteral("张三")},
        {"a zero-width space", QStringLiteral("张\u200B三"), 409, {}},
        {"a zero-width joiner", QStringLiteral("张三\u200D"), 409, {}},
        {"a word joiner", QStringLiteral("\u2060张三"), 409, {}},
        {"a byte order mark", QStringLiteral("\uFEFF张三"), 409, {}},
        {"a trailing blank", QStringLiteral("张三 "), 409, {}},
        {"an ideographic blank", QStringLiteral("\u3000张三"), 409, {}},
        {"a right-to-left override", QStringLiteral("\u202E三张ab"), 200, QStringLiteral("三张ab")},
        {"a language tag (outside the BMP)", QStringLiteral("李四") + QString::fromUcs4(U"\U000E0001"), 200,
         QStringLiteral("李四")},
        {"format characters only", QStringLiteral("\u200B\u200C\u2066"), 400, {}},
    };
    int source = 1;
    QStringList expected;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each from a phone of its own: one phone signs in only a few guests.
        const RawHttpResponse r =
            send(signInPost(c.typed.toUtf8(), "139", selfie), "127.0.12." + QByteArray::number(source++));
        EXPECT_EQ(r.status, c.status);
        if (c.stored.isEmpty())
            continue;
        expected.append(c.stored);
        ASSERT_TRUE(settle());
        // The operator's notice shows the name as typed, markup as characters.
        auto *notice = control<QLabel>(QStringLiteral("手机签到提示"));
        EXPECT_EQ(notice->textFormat(), Qt::PlainText);
        EXPECT_TRUE(notice->text().contains(c.stored));
    }
    QStringList stored;
    for (const PhotoGuest &g : screen->database().guests())
        stored.append(g.name);
    EXPECT_EQ(stored, expected);

    // The desk's own boxes follow the same rule.
    signIn(QStringLiteral("王五\u200B "), QStringLiteral("137"));
    signIn(QStringLiteral("王五"), QStringLiteral("138"));
    EXPECT_EQ(screen->database().count(), expected.size() + 1);
}

TEST_F(PhoneSignIn, OnePhoneSignsInAsManyGuestsAsThePanelAllowsPerOpening)
{
    auto *perPhone = panel->findChild<QSpinBox *>(QStringLiteral("手机签到每机人数编辑框"));
    ASSERT_NE(perPhone, nullptr);
    EXPECT_EQ(perPhone->value(), 3);
    perPhone->setValue(2);
    panel->findChild<QAbstractButton *>(QStringLiteral("签到系统单选框"))->click();
    EXPECT_TRUE(perPhone->isVisibleTo(panel));
    // With PRIZEDRAW_SCREENSHOTS set to a folder, the panel is kept there for people to look at.
    if (const QString folder = qEnvironmentVariable("PRIZEDRAW_SCREENSHOTS"); !folder.isEmpty())
        panel->grab().save(folder + QStringLiteral("/photo-panel-sign-in.png"));
    ASSERT_TRUE(openScreen(true));
    const QByteArray selfie = TestPictures::selfieJpeg();
    QList<int> statuses;
    QString refusal;
    for (int i = 0; i < 3; ++i) {
        const RawHttpResponse r = send(signInPost("家人" + QByteArray::number(i), "139", selfie), "127.0.13.1");
        statuses.append(r.status);
        if (r.status != 200)
            refusal = r.text();
    }
    EXPECT_EQ(statuses, QList<int>({200, 200, 429}));
    EXPECT_TRUE(refusal.contains(QStringLiteral("这部手机签到的来宾已达上限")));
    // The refused guest's entries stay in the form for another phone.
    EXPECT_TRUE(refusal.contains(QStringLiteral("家人2")));
    EXPECT_EQ(send(signInPost("邻座", "139", selfie), "127.0.13.2").status, 200);
    EXPECT_EQ(screen->database().count(), 3);

    // The setting outlives the run; a new opening of the screen counts afresh.
    EXPECT_EQ(PhoneSignInSettings::guestsPerPhone(state->settingsFile()), 2);
    screen->close();
    ASSERT_TRUE(runUntil([&] { return screen.isNull(); }));
    ASSERT_TRUE(openScreen(true));
    EXPECT_EQ(send(signInPost("家人3", "139", selfie), "127.0.13.1").status, 200);
}

} // namespace
