// The phone sign-in under load, on the sign-in screen as the program runs it (camera preview on): 100 sign-ins
// with 640×480 JPEG selfies posted by 10 clients at once, each sign-in from an address of its own as 100 phones
// would send them; all must be stored. Counters: the time the 100 take, the longest the GUI thread went without
// turning its event loop (a 2 ms probe timer; the same probe over the idle screen first says what the machine
// makes by itself), and sign-ins per second. Then the memory of the program with the sign-in screen open and its
// page served and idle, against the same screen without the page.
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
#include <thread>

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

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The console's photo panel set to the sign-in system, serving on the loopback.
struct Desk
{
    explicit Desk(bool signInSystem)
    {
        CaptureService::setProvider(&camera);
        panel = new PhotoPanel(state, &console);
        winners = new WinnersList(&console);
        panel->phoneSignInBox()->setAddressSource([] {
            return QList<NetworkAddress>{{QStringLiteral("lo"), QHostAddress(QHostAddress::LocalHost), true}};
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
            spin(3000);
            idleGapMs = std::max(0.0, longest / 1e6 - 2.0);
        }
        const QByteArray path = "/s/" + server->token().toLatin1();
        const quint16 port = server->port();
        constexpr int kSignIns = 100, kClients = 10;
        std::atomic<int> next{0}, stored{0}, refused{0}, running{kClients};

        // The GUI thread's longest time away from its event loop while the phones send.
        QElapsedTimer sinceTick;
        qint64 longestGapNs = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        probe.start(2);
        sinceTick.start();

        QElapsedTimer wall;
        wall.start();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&] {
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
                running--;
            });
        }
        QEventLoop loop;
        QTimer done;
        QObject::connect(&done, &QTimer::timeout, [&] {
            if (running == 0)
                loop.quit();
        });
        done.start(1);
        loop.exec();
        const double seconds = wall.nsecsElapsed() / 1e9;
        probe.stop();
        for (std::thread &t : clients)
            t.join();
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
        state.counters["longest_gui_stall_ms"] = std::max(0.0, longestGapNs / 1e6 - 2.0);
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
        spin(3000);
        state.counters["rss_MB"] = residentKilobytes() / 1024.0;
        state.counters["screen_adds_MB"] = (residentKilobytes() - before) / 1024.0;
    }
}
BENCHMARK(BM_IdleMemory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
