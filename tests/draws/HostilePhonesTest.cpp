// Phones that misbehave against the real sign-in server on the loopback: slow bodies and heads, lengths
// declared and never sent, floods of connections from a few addresses, picture bombs. The server runs with its
// deadlines shortened, so that what takes a minute in the hall takes a second here.
#include "RawHttpClient.h"
#include "TestEnv.h"
#include "TestPictures.h"

#include "draws/photo/PhoneSignInNetwork.h"
#include "draws/photo/PhoneSignInServer.h"
#include "formats/Picture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A phone that sends `first` at once, then `rest` `chunk` bytes every periodMs, until the server answers or closes
// the connection (or the phone is stopped).
class SlowPhone
{
public:
    SlowPhone(quint16 port, const QByteArray &source, QByteArray first, QByteArray rest, int periodMs, int chunk = 1)
    {
        m_thread = std::thread([=, this] { run(port, source, first, rest, periodMs, chunk); });
    }
    ~SlowPhone()
    {
        m_stop = true;
        m_thread.join();
    }
    bool connected() const { return m_connected; }
    bool over() const { return m_over; }
    int status() const { return m_status; }
    qint64 elapsedMs() const { return m_elapsedMs; }

private:
    void run(quint16 port, const QByteArray &source, const QByteArray &first, const QByteArray &rest, int periodMs,
             int chunk)
    {
        QElapsedTimer clock;
        clock.start();
        const int fd = RawHttpClient::connectFrom(source, "127.0.0.1", port);
        if (fd < 0) {
            m_over = true;
            return;
        }
        m_connected = true;
        ::send(fd, first.constData(), size_t(first.size()), MSG_NOSIGNAL);
        QByteArray received;
        qsizetype next = 0;
        // Bounded: no phone here talks for more than 30 s.
        while (!m_stop && clock.elapsed() < 30'000) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, periodMs) > 0) {
                char buffer[4096];
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                received.append(buffer, got);
                continue;
            }
            if (next < rest.size()) {
                const ssize_t sent = ::send(fd, rest.constData() + next,
                                            size_t(std::min<qsizetype>(chunk, rest.size() - next)), MSG_NOSIGNAL);
                next += sent > 0 ? sent : 0;
            }
        }
        ::close(fd);
        const QList<QByteArray> line = received.left(received.indexOf('\r')).split(' ');
        m_status = line.size() >= 2 ? line[1].toInt() : 0;
        m_elapsedMs = clock.elapsed();
        m_over = true;
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_connected{false}, m_over{false};
    std::atomic<int> m_status{-1};
    std::atomic<qint64> m_elapsedMs{0};
};

class HostilePhones : public TestEnv
{
protected:
    // The server with its deadlines shortened: head 1 s, whole request 4 s, 2 KB/s after 1 s.
    void start(qint64 headMs = 1000)
    {
        server = std::make_unique<PhoneSignInServer>();
        server->setHandler([this](const PhoneSignIn &signIn) {
            names.append(signIn.name);
            PhoneSignInAnswer answer;
            answer.outcome = PhoneSignInAnswer::Outcome::SignedIn;
            answer.number = int(names.size());
            answer.name = signIn.name;
            return answer;
        });
        PhoneSignInServer::Options options;
        options.port = 0;
        options.signInsPerSecond = 1000;
        options.headMs = headMs;
        options.requestMs = 4000;
        options.graceMs = 1000;
        options.minBytesPerSecond = 2048;
        ASSERT_TRUE(server->start(options)) << server->errorString().toStdString();
        path = "/s/" + server->token().toLatin1();
    }
    template <typename Done> static bool runUntil(Done done, int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.start(5);
        while (!done()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    RawHttpResponse send(const QByteArray &bytes, const QByteArray &source)
    {
        std::future<RawHttpResponse> answer = RawHttpClient::start({bytes, "127.0.0.1", server->port(), source});
        runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? answer.get() : RawHttpResponse();
    }
    QByteArray signInPost(const QByteArray &name, const QByteArray &selfie)
    {
        return RawHttpClient::formPost(path, {{"name", name}, {"phone", "13900000000"}}, "selfie", "selfie.jpg",
                                       "image/jpeg", selfie);
    }
    // The head of an upload declaring `length` bytes of form.
    QByteArray uploadHead(qint64 length) const
    {
        return "POST " + path + " HTTP/1.1\r\nHost: phone\r\nContent-Type: multipart/form-data; boundary=b\r\n" +
               "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
    }
    std::unique_ptr<SlowPhone> phone(const QByteArray &source, const QByteArray &first, const QByteArray &rest,
                                     int periodMs, int chunk = 1)
    {
        return std::make_unique<SlowPhone>(server->port(), source, first, rest, periodMs, chunk);
    }

    std::unique_ptr<PhoneSignInServer> server;
    QByteArray path;
    QStringList names;
};

TEST_F(HostilePhones, SlowAndSilentRequestsAreCutWhileOthersSignIn)
{
    start();
    const QByteArray body(7 * 1024 * 1024, 'x');
    const QByteArray head = uploadHead(body.size());
    const struct
    {
        const char *what;
        QByteArray first, rest;
        int periodMs, chunk;
        qint64 cutWithinMs; // answered 408 no later than this
    } cases[] = {
        {"a body a byte every 20 ms", head, body.left(4000), 20, 1, 2500},
        {"a length declared and nothing sent", head, QByteArray(), 50, 1, 2500},
        {"a head a byte every 100 ms", QByteArray(), head, 100, 1, 2000},
        // Fast enough never to fall below the rate, and still cut at the deadline.
        {"a body at about 5 KB/s", head, body.left(200'000), 10, 50, 5500},
    };
    std::vector<std::unique_ptr<SlowPhone>> phones;
    int source = 10;
    for (const auto &c : cases)
        phones.push_back(phone("127.0.3." + QByteArray::number(source++), c.first, c.rest, c.periodMs, c.chunk));
    // While they trickle, other phones sign in at once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(send(signInPost("来宾" + QByteArray::number(i), TestPictures::selfieJpeg()),
                       "127.0.4." + QByteArray::number(i + 1))
                      .status,
                  200);
    ASSERT_TRUE(
        runUntil([&] { return std::all_of(phones.begin(), phones.end(), [](const auto &p) { return p->over(); }); }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(phones[i]->connected());
        EXPECT_EQ(phones[i]->status(), 408);
        EXPECT_LE(phones[i]->elapsedMs(), cases[i].cutWithinMs);
    }
    EXPECT_EQ(names.size(), 3);
}

TEST_F(HostilePhones, OneAddressHasTwoUploadsAtOnceAndDeclaredLengthsHoldNoBudget)
{
    start();
    // Eight uploads from one phone, each declaring 7 MB and sending a little now and then: two are taken, the
    // other six are turned away at once.
    const QByteArray body(7 * 1024 * 1024, 'x');
    std::vector<std::unique_ptr<SlowPhone>> uploads;
    for (int i = 0; i < 8; ++i)
        uploads.push_back(phone("127.0.5.1", uploadHead(body.size()), body.left(100), 50));
    ASSERT_TRUE(runUntil(
        [&] { return std::count_if(uploads.begin(), uploads.end(), [](const auto &p) { return p->over(); }) >= 6; }));
    EXPECT_EQ(std::count_if(uploads.begin(), uploads.end(), [](const auto &p) { return p->status() == 503; }), 6);
    // Ten more phones declare the most an upload may be, 8 MB each (80 MB, above the 64 MB budget), and send
    // nothing: the budget counts what has come, so a real guest still signs in.
    std::vector<std::unique_ptr<SlowPhone>> silent;
    for (int i = 0; i < 10; ++i)
        silent.push_back(phone("127.0.6." + QByteArray::number(i + 1), uploadHead(PhoneSignInServer::kMaxUploadBytes),
                               QByteArray(), 50));
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(silent.begin(), silent.end(), [](const auto &p) { return p->connected() || p->over(); });
    }));
    // A moment for the server to read their heads (well within the second they have before they are cut).
    QElapsedTimer heads;
    heads.start();
    runUntil([&] { return heads.elapsed() > 300; });
    QElapsedTimer answered;
    answered.start();
    const RawHttpResponse guest = send(signInPost("真来宾", TestPictures::selfieJpeg()), "127.0.7.1");
    EXPECT_EQ(guest.status, 200);
    EXPECT_LT(answered.elapsed(), 2000);
    EXPECT_EQ(names, QStringList{QStringLiteral("真来宾")});
}

TEST_F(HostilePhones, AFloodFromThirteenAddressesLeavesRoomForANewPhone)
{
    // Heads may take 10 s here: the flood holds its places for the whole test.
    start(10'000);
    const QByteArray head = "GET " + path + " HTTP/1.1\r\nHost: phone\r\nX-Slow: ";
    std::vector<std::unique_ptr<SlowPhone>> flood;
    for (int i = 0; i < 104; ++i)
        flood.push_back(phone("127.0.8." + QByteArray::number(i % 13 + 1), "GET ", head.mid(4), 200));
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(flood.begin(), flood.end(), [](const auto &p) { return p->connected() || p->over(); });
    }));
    // The places are all taken: every newcomer from a fresh address is let in.
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer answered;
        answered.start();
        EXPECT_EQ(send(RawHttpClient::get(path), "127.0.9." + QByteArray::number(i + 1)).status, 200);
        EXPECT_LT(answered.elapsed(), 2000);
    }
    EXPECT_EQ(send(signInPost("扫码来宾", TestPictures::selfieJpeg()), "127.0.9.50").status, 200);
    // The flood never holds more than the server's places, the newcomers' taken from it.
    int stillThere = 0;
    for (const auto &p : flood)
        stillThere += p->over() ? 0 : 1;
    EXPECT_LE(stillThere, PhoneSignInNetwork::kMaxConnections);
}

TEST_F(HostilePhones, PictureBombsAreRefusedOrDecodedWithinTheBudget)
{
    start();
    const struct
    {
        const char *what;
        QByteArray selfie;
        int status;
    } cases[] = {
        {"progressive JPEG claiming 8192×8192", TestPictures::jpegBomb(8192, 8192, true), 400},
        {"progressive JPEG claiming 7000×7000 (its coefficients exceed the budget)",
         TestPictures::jpegBomb(7000, 7000, true), 400},
        {"baseline JPEG claiming 7000×7000 (decoded at an eighth)", TestPictures::jpegBomb(7000, 7000, false), 200},
        {"progressive JPEG claiming 3000×3000", TestPictures::jpegBomb(3000, 3000, true), 200},
        {"PNG header claiming 20000×20000", TestPictures::pngHeader(20000, 20000), 400},
        {"PNG of 4000×4000 black pixels packed tight", TestPictures::pngDeflateBomb(4000, 4000), 200},
        {"PNG of 16385×1 (too long a side)", TestPictures::pngDeflateBomb(16385, 1), 400},
        {"GIF claiming 7000×7000", TestPictures::gifBomb(7000, 7000), 400},
        {"GIF claiming 65535×65535", TestPictures::gifBomb(65535, 65535), 400},
    };
    Picture::resetDecodePeak();
    int source = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.selfie.isEmpty());
        EXPECT_LT(c.selfie.size(), 1024 * 1024);
        const RawHttpResponse r =
            send(signInPost("炸弹" + QByteArray::number(source), c.selfie), "127.0.10." + QByteArray::number(source));
        ++source;
        EXPECT_EQ(r.status, c.status);
    }
    // All at once, from eight phones: every one answered, the decoders never over their budget.
    std::vector<std::future<RawHttpResponse>> answers;
    for (int i = 0; i < 24; ++i) {
        const auto &c = cases[i % std::size(cases)];
        answers.push_back(RawHttpClient::start({signInPost("齐发" + QByteArray::number(i), c.selfie), "127.0.0.1",
                                                server->port(), "127.0.11." + QByteArray::number(i % 8 + 1), 60000}));
    }
    ASSERT_TRUE(runUntil(
        [&] {
            return std::all_of(answers.begin(), answers.end(), [](auto &a) {
                return a.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            });
        },
        60000));
    for (size_t i = 0; i < answers.size(); ++i) {
        const int status = answers[i].get().status;
        // 503: the address's two uploads were already on their way.
        EXPECT_TRUE(status == cases[i % std::size(cases)].status || status == 503) << i << ": " << status;
    }
    EXPECT_GT(Picture::decodePeak(), 0);
    EXPECT_LE(Picture::decodePeak(), Picture::decodeBudget());
}

} // namespace

// The screen opens its server while the sign-in thread is busy (phones, or an earlier server's end): it listens
// at once, without waiting for the thread, and a phone that comes meanwhile is served when the thread is free.
// A server stopped and started again on its port while the thread is still busy gets the port.
TEST_F(HostilePhones, AServerStartsAtOnceWhileTheSignInThreadIsBusyAndGetsItsPortBack)
{
    start();
    // Each hold lets the thread go after 3 s at the latest, so that a start that waited for it fails rather
    // than hangs.
    auto busy = std::make_shared<std::atomic<bool>>(true);
    auto hold = [busy] {
        busy->store(true);
        auto *holder = new QObject;
        holder->moveToThread(PhoneSignInServer::networkThread());
        QMetaObject::invokeMethod(holder, [holder, busy] {
            QElapsedTimer held;
            held.start();
            while (busy->load() && held.elapsed() < 3000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            holder->deleteLater();
        });
    };
    hold();
    PhoneSignInServer::Options options;
    options.port = server->port();
    server->stop();
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(server->start(options)) << server->errorString().toStdString();
    EXPECT_LT(took.elapsed(), 100);
    EXPECT_EQ(server->port(), options.port) << "the stopped listener let its port go at once";
    std::future<RawHttpResponse> answer =
        RawHttpClient::start({RawHttpClient::get("/s/" + server->token().toLatin1()), "127.0.0.1", server->port()});
    EXPECT_FALSE(runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 200))
        << "the thread is held: the phone waits in the system's queue";
    busy->store(false);
    ASSERT_TRUE(runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const RawHttpResponse page = answer.get();
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.text().contains(QStringLiteral("name=\"name\""))) << page.body.constData();

    // A port another program holds is told at once too.
    hold();
    PhoneSignInServer other;
    QElapsedTimer refused;
    refused.start();
    EXPECT_FALSE(other.start(options));
    EXPECT_LT(refused.elapsed(), 100);
    EXPECT_EQ(other.errorString(), QStringLiteral("The bound address is already in use"));
    EXPECT_FALSE(other.isListening());
    PhoneSignInServer::Options nowhere;
    nowhere.address = QStringLiteral("not-an-address");
    EXPECT_FALSE(other.start(nowhere));
    EXPECT_EQ(other.errorString(), QStringLiteral("not an address to listen on: not-an-address"));
    busy->store(false);
}
