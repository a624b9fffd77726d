// The phone sign-in under load, on the sign-in screen as the program runs it (camera preview on): 100 sign-ins
// with 640×480 JPEG selfies posted by 10 clients at once, each sign-in from an address of its own as 100 phones
// would send them; all must be stored. Counters: the time the 100 take, the longest the GUI thread went without
// turning its event loop (a 2 ms probe timer; the same probe over the idle screen first says what the machine
// makes by itself), and sign-ins per second. Then the memory of the program with the sign-in screen open and its
// page served and idle, against the same screen without the page.
#include "BenchLoop.h"
#include "FrameWatch.h"
#include "RawHttpClient.h"
#include "TestPictures.h"

#include "draws/photo/PhoneSignInBox.h"
#include "draws/photo/PhoneSignInServer.h"
#include "draws/photo/PhotoPanel.h"
#include "draws/photo/PhotoSignInScreen.h"
#include "platform/BackgroundThread.h"
#include "platform/CaptureService.h"
#include "platform/SyntheticCamera.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include "formats/Picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

double residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

double peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

// The process's peak resident memory starts again from what it holds now.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A hostile phone on a thread of its own: it connects from `source`, sends `head` a byte every periodMs (then
// `body` a byte every periodMs), and when the server cuts it off comes straight back, until stopped.
class Trickler
{
public:
    Trickler(quint16 port, QByteArray source, QByteArray head, QByteArray body, int periodMs)
        : m_thread([=, this] { run(port, source, head, body, periodMs); })
    {
    }
    ~Trickler()
    {
        m_stop = true;
        m_thread.join();
    }
    int connections() const { return m_connections; }

private:
    void run(quint16 port, const QByteArray &source, const QByteArray &head, const QByteArray &body, int periodMs)
    {
        BackgroundThread::yieldToTheScreen();
        const QByteArray bytes = head + body;
        while (!m_stop) {
            const int fd = RawHttpClient::connectFrom(source, "127.0.0.1", port);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            ++m_connections;
            qsizetype next = 0;
            QElapsedTimer sinceByte;
            sinceByte.start();
            while (!m_stop) {
                // In short slices, so that a stop is heard at once.
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, std::min(periodMs, 100)) > 0) {
                    char buffer[4096];
                    if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
                        break;
                    continue;
                }
                if (sinceByte.elapsed() < periodMs)
                    continue;
                sinceByte.restart();
                if (next < bytes.size() && ::send(fd, bytes.constData() + next, 1, MSG_NOSIGNAL) == 1)
                    ++next;
            }
            ::close(fd);
            // Back a moment later, as often as a phone's page can be reloaded.
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
        }
    }

    // PRIZEDRAW_BENCH_STORM=1: straight back, as fast as the machine allows.
    const int m_pauseMs = qEnvironmentVariableIntValue("PRIZEDRAW_BENCH_STORM") ? 0 : 200;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// The console's photo panel set to the sign-in system, serving on the loopback.
struct Desk
{
    explicit Desk(bool signInSystem)
    {
        CaptureService::setProvider(&camera);
        panel = new PhotoPanel(state, &console);
        winners = new WinnersList(&console);
        panel->phoneSignInBox()->setAddressSource([] {
            return QList<NetworkAddress>{{QStringLiteral("lo"), QStringLiteral("127.0.0.1"), true}};
        });
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        panel->phoneSignInBox()
            ->findChild<QSpinBox *>(QStringLiteral("手机签到端口编辑框"))
            ->setValue(probe.serverPort());
        probe.close();
        if (signInSystem)
            panel->findChild<QAbstractButton *>(QStringLiteral("签到系统单选框"))->click();
        panel->confirm();
    }
    ~Desk()
    {
        delete screen;
        CaptureService::setProvider(nullptr);
    }
    // Guests one phone address may sign in per opening of the screen.
    void allowGuestsPerPhone(int guests)
    {
        panel->findChild<QSpinBox *>(QStringLiteral("手机签到每机人数编辑框"))->setValue(guests);
    }
    PhotoSignInScreen *open()
    {
        screen = PhotoSignInScreen::open(state, panel, winners, [] {});
        screen->show();
        return screen;
    }

    QTemporaryDir dir;
    AppState state{dir.path(), QSize(1024, 768)};
    SyntheticCameraProvider camera{1};
    QWidget console;
    PhotoPanel *panel = nullptr;
    WinnersList *winners = nullptr;
    PhotoSignInScreen *screen = nullptr;
};

void BM_HundredSignInsFromTenClients(benchmark::State &state)
{
    const QByteArray selfie = TestPictures::selfieJpeg(640, 480);
    for (auto _ : state) {
        Desk desk(true);
        PhotoSignInScreen *screen = desk.open();
        PhoneSignInServer *server = screen->phoneSignIn();
        if (!server || !server->isListening()) {
            state.SkipWithError("the page is not served");
            return;
        }
        // The same probe over 3 s of the idle screen first: how much of a stall this machine makes by itself.
        double idleGapMs = 0;
        {
            QElapsedTimer since;
            qint64 longest = 0;
            QTimer idleProbe;
            idleProbe.setTimerType(Qt::PreciseTimer);
            QObject::connect(&idleProbe, &QTimer::timeout, [&] {
                longest = std::max(longest, since.nsecsElapsed());
                since.restart();
            });
            idleProbe.start(2);
            since.start();
            runFor(3000);
            idleGapMs = std::max(0.0, longest / 1e6 - 2.0);
        }
        const QByteArray path = "/s/" + server->token().toLatin1();
        const quint16 port = server->port();
        constexpr int kSignIns = 100, kClients = 10;
        std::atomic<int> next{0}, stored{0}, refused{0};

        // The GUI thread's longest time away from its event loop while the phones send.
        GapProbe gaps;

        QElapsedTimer wall;
        wall.start();
        runClients(kClients, [&](int) {
            // The phones are other machines: here their threads give way to the program's.
            BackgroundThread::yieldToTheScreen();
            for (int i = next++; i < kSignIns; i = next++) {
                const QByteArray source = "127.0.1." + QByteArray::number(i + 1);
                const RawHttpResponse r = RawHttpClient::exchange(
                    {RawHttpClient::formPost(path,
                                             {{"name", "来宾" + QByteArray::number(i + 1)},
                                              {"phone", "139" + QByteArray::number(10000000 + i)}},
                                             "selfie", "selfie.jpg", "image/jpeg", selfie),
                     "127.0.0.1", port, source, 60000});
                (r.status == 200 ? stored : refused)++;
            }
        });
        const double seconds = wall.nsecsElapsed() / 1e9;
        gaps.stop();
        if (stored != kSignIns || screen->database().count() != kSignIns) {
            state.SkipWithError(QStringLiteral("%1 answered 200, %2 refused, %3 stored")
                                    .arg(int(stored))
                                    .arg(int(refused))
                                    .arg(screen->database().count())
                                    .toUtf8()
                                    .constData());
            return;
        }
        state.counters["seconds_for_100"] = seconds;
        state.counters["sign_ins_per_second"] = kSignIns / seconds;
        // The probe's own 2 ms period is not a stall.
        state.counters["longest_gui_stall_ms"] = gaps.stallMs();
        state.counters["longest_idle_stall_ms"] = idleGapMs;
        state.counters["stored"] = screen->database().count();
    }
}
BENCHMARK(BM_HundredSignInsFromTenClients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resident memory of the program with the screen open and idle for 3 s: arg 1 the sign-in system's screen
// serving its page, arg 0 the draw system's, which serves none. Run each in a process of its own
// (--benchmark_filter=IdleMemory/1, then /0): memory freed earlier in the process would hide the difference.
void BM_IdleMemory(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = residentKilobytes();
        Desk desk(state.range(0) == 1);
        PhotoSignInScreen *screen = desk.open();
        if (state.range(0) == 1 && !screen->phoneSignIn()->isListening()) {
            state.SkipWithError("the page is not served");
            return;
        }
        runFor(3000);
        state.counters["rss_MB"] = residentKilobytes() / 1024.0;
        state.counters["screen_adds_MB"] = (residentKilobytes() - before) / 1024.0;
    }
}
BENCHMARK(BM_IdleMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A phone that signs in once a second from its own address while one address trickles eight uploads (each
// declaring 7 MB, a byte every 15 s) and 100 connections from 13 other addresses send their heads a byte every
// 5 s, coming back 0.2 s after they are cut off or turned away. Counters: how many of its sign-ins were answered 200,
// the slowest answer, and how often the flood got in. The goal: every sign-in answered 200 within 2 s.
void BM_SignInsThroughSlowFloods(benchmark::State &state)
{
    const QByteArray selfie = TestPictures::selfieJpeg(640, 480);
    for (auto _ : state) {
        Desk desk(true);
        desk.allowGuestsPerPhone(99);
        PhotoSignInScreen *screen = desk.open();
        PhoneSignInServer *server = screen->phoneSignIn();
        if (!server || !server->isListening()) {
            state.SkipWithError("the page is not served");
            return;
        }
        const QByteArray path = "/s/" + server->token().toLatin1();
        const quint16 port = server->port();
        std::vector<std::unique_ptr<Trickler>> hostile;
        const QByteArray uploadHead = "POST " + path +
                                      " HTTP/1.1\r\nHost: phone\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                                      "Content-Length: 7340032\r\n\r\n";
        for (int i = 0; i < 8; ++i)
            hostile.push_back(
                std::make_unique<Trickler>(port, "127.0.20.1", uploadHead, QByteArray(7340032, 'x'), 15000));
        const QByteArray slowHead = "GET " + path + " HTTP/1.1\r\nHost: phone\r\nX-Slow: aaaaaaaaaaaaaaaaaaaa";
        for (int i = 0; i < 100; ++i)
            hostile.push_back(std::make_unique<Trickler>(port, "127.0.21." + QByteArray::number(i % 13 + 1),
                                                         QByteArray(), slowHead, 5000));
        runFor(3000); // the flood takes its places
        const int kSignIns = qEnvironmentVariableIntValue("PRIZEDRAW_BENCH_SIGN_INS") > 0
                                 ? qEnvironmentVariableIntValue("PRIZEDRAW_BENCH_SIGN_INS")
                                 : 30;
        int answered = 0;
        double slowestMs = 0;
        for (int i = 0; i < kSignIns; ++i) {
            QElapsedTimer took;
            took.start();
            std::future<RawHttpResponse> r = RawHttpClient::start(
                {RawHttpClient::formPost(path, {{"name", "常客" + QByteArray::number(i)}, {"phone", "139"}}, "selfie",
                                         "selfie.jpg", "image/jpeg", selfie),
                 "127.0.0.1", port, "127.0.22.1", 10000});
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (r.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
                    loop.quit();
            });
            poll.start(1);
            loop.exec();
            poll.stop();
            const double ms = took.nsecsElapsed() / 1e6;
            const RawHttpResponse answer = r.get();
            if (qEnvironmentVariableIsSet("PRIZEDRAW_BENCH_TRACE"))
                std::fprintf(stderr, "sign-in %d: %d after %.0f ms (connected %d, sent %lld)\n", i, answer.status, ms,
                             int(answer.connected), answer.bytesSent);
            answered += answer.status == 200 && ms <= 2000 ? 1 : 0;
            slowestMs = std::max(slowestMs, ms);
            runFor(std::max(0, 1000 - int(ms)));
        }
        int floodConnections = 0;
        for (const auto &h : hostile)
            floodConnections += h->connections();
        hostile.clear();
        state.counters["sign_ins"] = kSignIns;
        state.counters["answered_200_within_2s"] = answered;
        state.counters["slowest_answer_ms"] = slowestMs;
        state.counters["flood_connections_made"] = floodConnections;
    }
}
BENCHMARK(BM_SignInsThroughSlowFloods)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 24 picture bombs at once from 8 addresses (progressive JPEGs claiming 8192×8192 and 4600×4600, PNGs of
// 4000×4000 black pixels in a few kilobytes), then a normal guest from a ninth. Counters: the program's peak
// resident memory while they are handled (run this in a process of its own:
// --benchmark_filter=PictureBombs), the decoders' own peak, and how long the normal guest waited for its 200.
void BM_PictureBombs(benchmark::State &state)
{
    const QByteArray bombs[] = {TestPictures::jpegBomb(8192, 8192, true), TestPictures::jpegBomb(4600, 4600, true),
                                TestPictures::pngDeflateBomb(4000, 4000)};
    const QByteArray selfie = TestPictures::selfieJpeg(640, 480);
    for (auto _ : state) {
        Desk desk(true);
        desk.allowGuestsPerPhone(99);
        PhotoSignInScreen *screen = desk.open();
        PhoneSignInServer *server = screen->phoneSignIn();
        if (!server || !server->isListening()) {
            state.SkipWithError("the page is not served");
            return;
        }
        const QByteArray path = "/s/" + server->token().toLatin1();
        const quint16 port = server->port();
        runFor(1000);
        const double before = residentKilobytes();
        resetPeakResident();
        Picture::resetDecodePeak();
        std::vector<std::future<RawHttpResponse>> answers;
        for (int i = 0; i < 24; ++i)
            answers.push_back(RawHttpClient::start(
                {RawHttpClient::formPost(path, {{"name", "炸弹" + QByteArray::number(i)}, {"phone", "139"}}, "selfie",
                                         "bomb", "image/jpeg", bombs[i % 3]),
                 "127.0.0.1", port, "127.0.30." + QByteArray::number(i % 8 + 1), 60000}));
        QElapsedTimer took;
        took.start();
        std::future<RawHttpResponse> guest =
            RawHttpClient::start({RawHttpClient::formPost(path, {{"name", "正常来宾"}, {"phone", "139"}}, "selfie",
                                                          "selfie.jpg", "image/jpeg", selfie),
                                  "127.0.0.1", port, "127.0.31.1", 60000});
        double guestMs = -1;
        int guestStatus = 0;
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (guestMs < 0 && guest.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                guestMs = took.nsecsElapsed() / 1e6;
                guestStatus = guest.get().status;
            }
            if (guestMs >= 0 && std::all_of(answers.begin(), answers.end(), [](auto &a) {
                    return a.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                }))
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        const double allMs = took.nsecsElapsed() / 1e6;
        int refused = 0;
        for (auto &a : answers)
            refused += a.get().status == 200 ? 0 : 1;
        state.counters["rss_before_MB"] = before / 1024.0;
        state.counters["peak_rss_MB"] = peakResidentKilobytes() / 1024.0;
        state.counters["decoders_peak_MB"] = Picture::decodePeak() / 1048576.0;
        state.counters["normal_guest_ms"] = guestMs;
        state.counters["normal_guest_status"] = guestStatus;
        state.counters["all_answered_ms"] = allMs;
        state.counters["bombs_refused"] = refused;
    }
}
BENCHMARK(BM_PictureBombs)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000 guests from 100 addresses (ten each, as the panel is set to allow), 640×480 JPEG selfies (the page
// sends a picture within 1280 px and 600 KB as it is), posted by 10 clients at once. Counters: the time, the
// failures, the longest GUI stall (a 2 ms probe) and the peak resident memory (run in a process of its own).
void BM_ThousandGuestsFromHundredAddresses(benchmark::State &state)
{
    const QByteArray selfie = TestPictures::selfieJpeg(640, 480);
    for (auto _ : state) {
        Desk desk(true);
        desk.allowGuestsPerPhone(10);
        PhotoSignInScreen *screen = desk.open();
        PhoneSignInServer *server = screen->phoneSignIn();
        if (!server || !server->isListening()) {
            state.SkipWithError("the page is not served");
            return;
        }
        const QByteArray path = "/s/" + server->token().toLatin1();
        const quint16 port = server->port();
        runFor(1000);
        resetPeakResident();
        constexpr int kGuests = 1000, kClients = 10;
        std::atomic<int> next{0}, stored{0}, refused{0};
        GapProbe gaps;
        QElapsedTimer wall;
        wall.start();
        runClients(kClients, [&](int) {
            BackgroundThread::yieldToTheScreen();
            for (int i = next++; i < kGuests; i = next++) {
                const QByteArray source = "127.0.40." + QByteArray::number(i % 100 + 1);
                RawHttpResponse r;
                // A phone told to wait a moment (429, 503) tries again, as its guest would.
                for (int attempt = 0; attempt < 20; ++attempt) {
                    r = RawHttpClient::exchange(
                        {RawHttpClient::formPost(path,
                                                 {{"name", "宾" + QByteArray::number(i + 1)},
                                                  {"phone", "139" + QByteArray::number(10000000 + i)}},
                                                 "selfie", "selfie.jpg", "image/jpeg", selfie),
                         "127.0.0.1", port, source, 60000});
                    if (r.status != 429 && r.status != 503)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
                (r.status == 200 ? stored : refused)++;
            }
        });
        const double seconds = wall.nsecsElapsed() / 1e9;
        gaps.stop();
        state.counters["seconds"] = seconds;
        state.counters["stored"] = screen->database().count();
        state.counters["failures"] = int(refused);
        state.counters["longest_gui_stall_ms"] = gaps.stallMs();
        state.counters["peak_rss_MB"] = peakResidentKilobytes() / 1024.0;
    }
}
BENCHMARK(BM_ThousandGuestsFromHundredAddresses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
