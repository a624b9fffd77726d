/*
 * Runs a live PhoneSignInServer on the loopback address, sends it hand-built HTTP requests and
 * checks the status, page text, headers and stored guests. The fixture opens a PhotoDatabase,
 * gives the server a handler that writes into it, starts the server, and derives the page path
 * from the token of that start. A request goes out through RawHttpClient while the test thread
 * keeps its event loop turning until the answer is ready. The tests cover the request table, the
 * sign-in allowance of one source address, early refusal of a large body, and restarting with a
 * new token.
 */
#include "RawHttpClient.h"
#include "TestEnv.h"
#include "TestPictures.h"

#include "draws/photo/PhoneSignInServer.h"
#include "draws/photo/PhotoDatabase.h"
#include "draws/photo/PhotoRules.h"
#include "platform/Clock.h"

#include <QTest>
#include <memory>

namespace {

class PhoneSignInServerTest : public TestEnv
{
protected:
    void SetUp() override
    {
        // The database is opened before the server starts, because the handler uses db without a
        // check for null.
        db = std::make_unique<PhotoDatabase>(dir.path());
        ASSERT_EQ(db->open(), PhotoDatabase::Opening::Opened);
        server.setHandler([this](const PhoneSignIn &s) {
            PhoneSignInAnswer a;
            const QString name = PhotoRules::storedName(s.name);
            // Counted before the duplicate test, so a refused name uses a number up: the first
            // guest gets 1, the repeat takes 2 and is turned away, and the next new guest gets 3.
            ++counter;
            // Looks up the name as storedName returns it, while append below receives the name as
            // it was sent; the answer carries the stored form.
            if (db->hasStoredName(name)) {
                a.outcome = PhoneSignInAnswer::Outcome::Duplicate;
                return a;
            }
            db->append(counter, s.name, s.phone, Clock::now(), s.bmp, s.picture);
            a.outcome = PhoneSignInAnswer::Outcome::SignedIn;
            a.number = counter;
            a.name = name;
            return a;
        });
        PhoneSignInServer::Options options;
        options.address = QHostAddress(QStringLiteral("127.0.0.1"));
        // Port 0 lets the system pick a free port, so a run does not collide with another program;
        // requests must therefore ask server.port() for the real one.
        options.port = 0;
        ASSERT_TRUE(server.start(options)) << qPrintable(server.errorString());
        // Taken once, from the token of this start. It does not follow a later start, and the
        // restart test relies on that to try the old address.
        path = "/s/" + server.token().toLatin1();
    }

    // Waits by turning the event loop, since blocking on the future would keep this thread from
    // handling socket events. After 20 seconds without an answer it returns a default response,
    // which the caller's expectations then judge.
    RawHttpResponse send(const QByteArray &bytes, const QByteArray &source = "127.0.0.1")
    {
        std::future<RawHttpResponse> answer = RawHttpClient::start({bytes, "127.0.0.1", server.port(), source});
        const bool done = QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
        return done ? answer.get() : RawHttpResponse();
    }

    // Builds the form the phone page would post. An empty target means the fixture's own path, and
    // an empty file also drops the file name, as when no picture was chosen.
    QByteArray signInPost(const QByteArray &name, const QByteArray &phone, const QByteArray &file,
                          const QByteArray &target = QByteArray())
    {
        return RawHttpClient::formPost(target.isEmpty() ? path : target, {{"name", name}, {"phone", phone}}, "selfie",
                                       file.isEmpty() ? QByteArray() : "selfie.jpg", "image/jpeg", file);
    }

    // Declared before server, so server is destroyed first and the database its handler points to
    // still exists at that moment.
    std::unique_ptr<PhotoDatabase> db;
    PhoneSignInServer server;
    QByteArray path;
    int counter = 0;
};

TEST_F(PhoneSignInServerTest, AnswersEachRequestAsTheTableSays)
{
    const QByteArray selfie = TestPictures::selfieJpeg();
    // Replaces all that follows the three characters of "/s/" with as many letters A, so the wrong
    // token has the right length and only its content differs.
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
        {"no name", signInPost("  ", "138", selfie), 400, "姓名与手机号都不能为空"},
        {"a name above 40 characters", signInPost(QByteArray(41, 'a'), "138", selfie), 400, "姓名太长"},
        {"a number above 40 characters", signInPost("王五", QByteArray(41, '1'), selfie), 400, "手机号太长"},
        {"a name that is no UTF-8", signInPost("\xff\xfe", "138", selfie), 400, ""},
        {"not a picture", signInPost("王五", "138", "<?php system($_GET['c']); ?>"), 400, "不是照片"},
        {"above the pixel limit", signInPost("王五", "138", TestPictures::pngHeader(10000, 8000)), 400, "像素"},
        {"a guest", signInPost("王五", "13800138000", selfie), 200, "签到成功"},
        {"the same name again", signInPost("王五", "13900000000", selfie), 409, "参与者重复,请修改"},
        // Markup, quotes and paths are only text: stored as typed, shown escaped.
        {"a name of markup", signInPost("<b>'x'</b>", "1", selfie), 200, "&lt;b&gt;&#39;x&#39;"},
    };
    int source = 10;
    // The cases run in order against one database: the repeated name gets its 409 only because the
    // guest before it was stored.
    for (const auto &c : cases) {
        // Each case from an address of its own, so the sign-in allowance of one phone plays no part here.
        const RawHttpResponse r = send(c.request, "127.0.0." + QByteArray::number(source++));
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.text().contains(QString::fromUtf8(c.shows))) << c.what;
        // No case expects status 0, so a missing answer has already failed above; skipping the
        // header checks avoids two more failures for the same cause.
        if (r.status != 0) {
            EXPECT_EQ(r.header("Connection"), "close") << c.what;
            EXPECT_TRUE(r.header("Content-Security-Policy").contains("default-src 'none'")) << c.what;
        }
    }
    const QList<PhotoGuest> guests = db->guests();
    // Just two posts in the table are accepted, the guest and the name of markup. A larger count
    // would mean that a refused request had still been stored.
    ASSERT_EQ(guests.size(), 2);
    EXPECT_EQ(guests[0].name, QStringLiteral("王五"));
    EXPECT_EQ(guests[1].name, QStringLiteral("<b>'x'</b>"));
    // The phone sent a JPEG, and the handler passes s.bmp on as it got it; the stored photo must
    // decode as a BMP of exactly this size.
    const QImage photo = QImage::fromData(db->photo(1), "BMP");
    EXPECT_EQ(photo.size(), QSize(342, 352));
}

TEST_F(PhoneSignInServerTest, OnePhoneGetsAFewSignInsASecond)
{
    const QByteArray selfie = TestPictures::selfieJpeg();
    // Four at once from one phone: three are taken, the fourth is asked to wait.
    std::vector<std::future<RawHttpResponse>> answers;
    // All requests are started before the first wait, so they compete for the same allowance. The
    // names differ, so none can be refused as a duplicate instead.
    for (int i = 0; i < PhoneSignInServer::kSignInsPerSecond + 1; ++i)
        answers.push_back(RawHttpClient::start(
            {signInPost("客" + QByteArray::number(i), "1", selfie), "127.0.0.1", server.port(), "127.0.0.77"}));
    QList<int> statuses;
    for (auto &answer : answers) {
        QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000);
        const RawHttpResponse r = answer.get();
        statuses.append(r.status);
        if (r.status == 429)
            EXPECT_EQ(r.header("Retry-After"), "1");
    }
    // Which of the four is refused depends on the order of arrival, so the statuses are sorted
    // before they are compared.
    std::sort(statuses.begin(), statuses.end());
    // Spells out an allowance of three; a change to kSignInsPerSecond needs this list and the
    // count below changed too.
    EXPECT_EQ(statuses, QList<int>({200, 200, 200, 429}));
    // The request answered with 429 left no row. This is checked before the other phone signs in,
    // which would make it four.
    EXPECT_EQ(db->count(), 3);
    // Another phone is not held up by the first.
    EXPECT_EQ(send(signInPost("另一位", "2", selfie), "127.0.0.78").status, 200);
}

TEST_F(PhoneSignInServerTest, AnUploadAboveTheLimitIsRefusedBeforeItIsSentWhole)
{
    // A body of 12 MB really on its way: the answer comes while most of it has not been sent.
    const QByteArray head =
        "POST " + path +
        " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: 12000000\r\n\r\n";
    const RawHttpResponse r = send(head + QByteArray(12000000, 'x'), "127.0.0.90");
    EXPECT_EQ(r.status, 413);
    // The bound lies well below the 12,000,000 bytes of the body, yet leaves room for what the
    // client wrote before the refusal reached it.
    EXPECT_LT(r.bytesSent, 9000000);
}

TEST_F(PhoneSignInServerTest, EachStartHasAFreshTokenAndAStoppedServerAnswersNothing)
{
    const QString first = server.url();
    EXPECT_TRUE(first.startsWith(QStringLiteral("http://127.0.0.1:%1/s/").arg(server.port())));
    const quint16 port = server.port();
    server.stop();
    EXPECT_FALSE(send(RawHttpClient::get(path)).connected);

    PhoneSignInServer::Options options;
    options.address = QHostAddress(QStringLiteral("127.0.0.1"));
    // Takes the old port again, so the old address reaches the new server and its 404 comes from
    // the outdated token, not from a closed port.
    options.port = port;
    ASSERT_TRUE(server.start(options));
    EXPECT_NE(server.url(), first);
    // The address of the last opening leads nowhere now.
    EXPECT_EQ(send(RawHttpClient::get(path)).status, 404);

    // A port that is taken is reported, not ignored.
    PhoneSignInServer second;
    // These options name the port that the first server is still listening on, so this start has
    // to fail.
    EXPECT_FALSE(second.start(options));
    EXPECT_FALSE(second.errorString().isEmpty());
    EXPECT_FALSE(second.isListening());
}

} // namespace
