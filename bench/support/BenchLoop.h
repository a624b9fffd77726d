#pragma once
// Turning the event loop while a benchmark waits, as the program's own loop turns.
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// The loop for `ms`, sleeping between events as the program's does.
inline void runFor(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

// The loop for `ms` without ever sleeping (events at most 5 ms at a time): a frame is measured as soon as its
// events come.
inline void processFor(qint64 ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The loop until `done` answers true (asked every 2 ms), or `timeoutMs` has passed (-1: no limit); what `done`
// answers last.
inline bool runUntil(const std::function<bool()> &done, qint64 timeoutMs = -1)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(2);
    loop.exec();
    return done();
}

// `count` clients, each on a thread of its own (client(i) for i in 0..count-1), while the event loop turns;
// returns when every one has ended.
inline void runClients(int count, const std::function<void(int)> &client)
{
    std::atomic<int> running{count};
    std::vector<std::thread> clients;
    for (int c = 0; c < count; ++c)
        clients.emplace_back([&client, &running, c] {
            client(c);
            running--;
        });
    runUntil([&] { return running == 0; });
    for (std::thread &t : clients)
        t.join();
}
