#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>

#include <functional>

// Turns the event loop until `done` answers true or the time is up, without the 10 ms sleeps of QTest::qWaitFor
// between turns: a sequence of many short steps (a pop-up growing in 150 steps) takes one turn or two per step, so
// it runs in milliseconds at the tests' time scale. Closed windows that delete themselves are deleted on the way.
inline bool turnUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
