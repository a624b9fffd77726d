// The number draw's phones under load, on loopback addresses only:
//  - 3,000 guests signing in from 300 addresses (10 each, 30 clients at once; a guest refused for going too fast
//    comes again after Retry-After, as a phone's user would): the time, the sign-ins not stored, the 429s, and the
//    longest the GUI thread went without turning its event loop;
//  - 3,000 phones watching the results page during a draw at 1920x1080 (each polls every 3 s with If-None-Match:
//    about 1,000 requests a second, paced): answer time p50/p95, the draw screen's longest frame, the program's
//    share of a core (the clients' own threads' processor time taken out) and its memory;
//  - the page's own check of that 3,000-guest draw in headless Chromium with 4x processor throttling: the time from
//    the start of the page's load until it shows ✓ (window.hallCheckedAt).
#include "BenchLoop.h"
#include "FrameWatch.h"
#include "HeadlessBrowser.h"
#include "RawHttpClient.h"

#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "draws/phones/PhoneHall.h"
#include "draws/photo/PhoneSignIn.h"
#include "draws/photo/PhoneSignInSettings.h"
#include "platform/BackgroundThread.h"
#include "platform/Clock.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <mutex>
#include <sys/resource.h>
#include <thread>

namespace {

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double ownThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

// The console's number panel set to phone sign-in, the draw at 10:30, served on the loopback.
struct Hall
{
    explicit Hall(QSize size, const QStringList &quantities = {"1", "1", "1", "1"}) : app(dir.path(), size)
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        PhoneSignInSettings::saveInterface(app.settingsFile(), QStringLiteral("lo"));
        PhoneSignInSettings::savePort(app.settingsFile(), port);
        panel = new NumberPanel(app, &console);
        const char *boxes[] = {"编辑框2", "编辑框4", "编辑框6", "编辑框8"};
        for (int i = 0; i < 4; ++i)
            panel->findChild<QLineEdit *>(QString::fromUtf8(boxes[i]))->setText(quantities.value(i));
        panel->findChild<QAbstractButton *>(QStringLiteral("手机签到单选框"))->click();
        panel->findChild<QLineEdit *>(QStringLiteral("编辑框9"))->setText(QStringLiteral("10"));
        panel->findChild<QLineEdit *>(QStringLiteral("编辑框10"))->setText(QStringLiteral("30"));
        panel->findChild<QAbstractButton *>(QStringLiteral("号码抽奖设置正确"))->click();
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
        screen = new NumberDrawScreen(app, panel, &winners, &console);
        screen->setGeometry(QRect(QPoint(0, 0), size));
        screen->show();
        hall = screen->phoneHall();
    }
    ~Hall() { delete screen.data(); }

    QTemporaryDir dir;
    AppState app;
    QWidget console;
    NumberPanel *panel = nullptr;
    WinnersList winners;
    QPointer<NumberDrawScreen> screen;
    QPointer<PhoneHall> hall;
    quint16 port = 0;
};

void BM_ThreeThousandGuestsFromThreeHundredAddresses(benchmark::State &state)
{
    for (auto _ : state) {
        Hall hall(QSize(1920, 1080));
        if (!hall.hall || hall.hall->phase() != PhoneHall::Phase::SigningIn) {
            state.SkipWithError("the sign-in is not served");
            return;
        }
        const QByteArray path = QUrl(hall.hall->signInUrl()).path().toLatin1();
        // The same probe over 3 s of the idle screen first: the stalls this machine makes by itself.
        double idleGapMs = 0;
        {
            QElapsedTimer since;
            qint64 longest = 0;
            QTimer idle;
            idle.setTimerType(Qt::PreciseTimer);
            QObject::connect(&idle, &QTimer::timeout, [&] {
                longest = std::max(longest, since.nsecsElapsed());
                since.restart();
            });
            idle.start(2);
            since.start();
            runFor(3000);
            idleGapMs = std::max(0.0, longest / 1e6 - 2.0);
        }
        constexpr int kGuests = 3000, kAddresses = 300, kClients = 30;
        std::atomic<int> next{0}, failed{0}, tooFast{0};
        GapProbe gaps;
        QElapsedTimer wall;
        wall.start();
        runClients(kClients, [&](int) {
            BackgroundThread::yieldToTheScreen();
            for (int i = next++; i < kGuests; i = next++) {
                const int a = i % kAddresses;
                const QByteArray source =
                    "127.0." + QByteArray::number(2 + a / 250) + '.' + QByteArray::number(1 + a % 250);
                const QByteArray body = RawHttpClient::formPost(
                    path,
                    {{"name", "来宾" + QByteArray::number(i + 1)}, {"phone", "139" + QByteArray::number(10000000 + i)}},
                    {}, {}, {}, {});
                int status = 0;
                // A bounded number of tries: a phone's user taps again after the wait the page names.
                for (int attempt = 0; attempt < 20; ++attempt) {
                    status = RawHttpClient::exchange({body, "127.0.0.1", hall.port, source, 30000}).status;
                    if (status != 429)
                        break;
                    ++tooFast;
                    std::this_thread::sleep_for(std::chrono::milliseconds(350));
                }
                if (status != 200)
                    ++failed;
            }
        });
        const double seconds = wall.nsecsElapsed() / 1e9;
        gaps.stop();
        state.counters["seconds"] = seconds;
        state.counters["stored"] = hall.hall->count();
        state.counters["failed"] = int(failed);
        state.counters["answered_429"] = int(tooFast);
        state.counters["longest_gui_stall_ms"] = gaps.stallMs();
        state.counters["longest_idle_stall_ms"] = idleGapMs;
    }
}
BENCHMARK(BM_ThreeThousandGuestsFromThreeHundredAddresses)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 3,000 guests taken as the server would hand them over (the sign-in is measured above).
void fillHall(PhoneHall &hall, int guests)
{
    for (int i = 0; i < guests; ++i)
        hall.take(PhoneSignIn{QStringLiteral("来宾%1").arg(i + 1),
                              QStringLiteral("139%1").arg(10000000 + i * 7),
                              {},
                              {},
                              QStringLiteral("127.0.0.1")});
}

void BM_ThreeThousandPhonesWatchingADrawAt1920x1080(benchmark::State &state)
{
    for (auto _ : state) {
        Hall hall(QSize(1920, 1080));
        if (!hall.hall) {
            state.SkipWithError("no hall");
            return;
        }
        fillHall(*hall.hall, 3000);
        const QByteArray statePath = QUrl(hall.hall->resultsUrl()).path().toLatin1() + "/state";
        constexpr int kPhones = 3000, kClients = 24;
        std::atomic<bool> stop{false};
        std::mutex lock;
        std::vector<double> answers;
        std::atomic<int> errors{0};
        std::atomic<double> clientCpu{0};
        const double cpuBefore = processCpuMs();
        QElapsedTimer wall;
        wall.start();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                const double cpu0 = ownThreadCpuMs();
                std::vector<double> mine;
                QByteArray etag;
                // Each client plays kPhones / kClients phones, each polling every 3 s: one request every
                // 3000 / 125 = 24 ms per client, about 1,000 a second in all.
                const auto period = std::chrono::microseconds(3'000'000 * kClients / kPhones);
                auto due = std::chrono::steady_clock::now() + std::chrono::microseconds(c * 1000);
                int n = 0;
                while (!stop && n < 100000) {
                    std::this_thread::sleep_until(due);
                    due += period;
                    const QByteArray source =
                        "127.0." + QByteArray::number(10 + c) + '.' + QByteArray::number(1 + n % 125);
                    QByteArray request = "GET " + statePath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
                    if (!etag.isEmpty() && n % 3 != 0)
                        request += "If-None-Match: " + etag + "\r\n";
                    request += "\r\n";
                    QElapsedTimer t;
                    t.start();
                    const RawHttpResponse r = RawHttpClient::exchange({request, "127.0.0.1", hall.port, source, 10000});
                    mine.push_back(t.nsecsElapsed() / 1e6);
                    if (r.status == 200)
                        etag = r.header("etag");
                    else if (r.status != 304)
                        ++errors;
                    ++n;
                }
                std::lock_guard guard(lock);
                answers.insert(answers.end(), mine.begin(), mine.end());
                clientCpu = clientCpu + (ownThreadCpuMs() - cpu0);
            });
        }
        // Pollers running, the draw minute comes; voice off, so the draw is its frames and short pauses.
        runFor(1000);
        FrameWatch frames(hall.screen);
        frames.start();
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        runUntil([&] {
            return !hall.screen || hall.screen->phase() != NumberDrawScreen::Phase::Waiting || wall.elapsed() > 10000;
        });
        // At most 120 s of draw: four winners take about half a minute at the program's pace.
        runUntil([&] {
            return !hall.screen || hall.screen->phase() != NumberDrawScreen::Phase::Drawing || wall.elapsed() > 120000;
        });
        frames.stop();
        const double seconds = wall.nsecsElapsed() / 1e9;
        stop = true;
        for (std::thread &t : clients)
            t.join();
        const double programCpu = processCpuMs() - cpuBefore - clientCpu.load();
        state.counters["requests"] = double(answers.size());
        state.counters["requests_per_s"] = answers.size() / seconds;
        state.counters["errors"] = int(errors);
        state.counters["answer_p50_ms"] = percentile(answers, 0.5);
        state.counters["answer_p95_ms"] = percentile(answers, 0.95);
        state.counters["longest_frame_ms"] = FrameWatch::maximum(frames.frameMs);
        state.counters["median_frame_ms"] = FrameWatch::median(frames.frameMs);
        state.counters["frames"] = frames.frameMs.size();
        state.counters["program_core_share_pct"] = 100.0 * programCpu / (seconds * 1000.0);
        state.counters["rss_MB"] = residentMegabytes();
        state.counters["winners"] = hall.winners.rows().size();
    }
}
BENCHMARK(BM_ThreeThousandPhonesWatchingADrawAt1920x1080)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageCheckOfAThreeThousandGuestDrawAt4xThrottling(benchmark::State &state)
{
    for (auto _ : state) {
        Hall hall(QSize(1024, 768), {"3", "5", "10", "30"});
        if (!hall.hall) {
            state.SkipWithError("no hall");
            return;
        }
        fillHall(*hall.hall, 3000);
        // The draw runs fast here: only its result matters to the phone.
        TimeScale::setFactor(0.0);
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
        runUntil([&] { return hall.hall->phase() == PhoneHall::Phase::Ended; });
        TimeScale::setFactor(1.0);
        HeadlessBrowser browser;
        QString why;
        if (!browser.start(&why)) {
            state.SkipWithError(why.toUtf8().constData());
            return;
        }
        browser.emulatePhone(390, 844, 3);
        browser.call(QStringLiteral("Emulation.setCPUThrottlingRate"), {{QStringLiteral("rate"), 4}});
        browser.open(hall.hall->resultsUrl() + QStringLiteral("#p=17&h=") +
                     QString::fromLatin1(hall.hall->publishedList().mid(16 * 66, 64)));
        QJsonValue at;
        QElapsedTimer wait;
        wait.start();
        runUntil([&] {
            at = browser.evaluate(QStringLiteral("window.hallCheckedAt||0"));
            return at.toDouble() > 0 || wait.elapsed() > 20000;
        });
        const QString verdict =
            browser.evaluate(QStringLiteral("document.getElementById('verify').textContent")).toString();
        if (!verdict.startsWith(QStringLiteral("✓"))) {
            state.SkipWithError(verdict.toUtf8().constData());
            return;
        }
        // The check alone, run again in the page under the same throttling.
        const double checkMs =
            browser
                .evaluate(QStringLiteral(
                    "(function(){var x=new XMLHttpRequest();x.open('GET',location.pathname+'/state',false);x.send();"
                    "var s=JSON.parse(x.responseText);x=new "
                    "XMLHttpRequest();x.open('GET',location.pathname+'/list',false);"
                    "x.send();var l=x.responseText;var t=performance.now();HallCheck.verify(s,l,{});"
                    "return performance.now()-t;})()"))
                .toDouble();
        state.counters["until_tick_ms"] = at.toDouble();
        state.counters["check_alone_ms"] = checkMs;
        state.counters["guests"] = hall.hall->count();
        state.counters["winners"] = hall.winners.rows().size();
    }
}
BENCHMARK(BM_PageCheckOfAThreeThousandGuestDrawAt4xThrottling)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
