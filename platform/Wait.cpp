/*
 * Holds the caller for a scaled time while a nested event loop keeps delivering events. One timer
 * ends the loop when the time is up, and another asks `stop` every 10 ms whether to end it sooner.
 */
#include "platform/Wait.h"

#include "platform/TimeScale.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

bool Wait::ms(int ms, const std::function<bool()> &stop)
{
    if (stop && stop())
        return false;
    const int scaled = TimeScale::scaled(ms);
    if (scaled <= 0) {
        processEvents();
        return !(stop && stop());
    }
    QEventLoop loop;
    bool stopped = false;
    QTimer done;
    done.setSingleShot(true);
    QObject::connect(&done, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    if (stop) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (stop()) {
                stopped = true;
                loop.quit();
            }
        });
        poll.start(10);
    }
    done.start(scaled);
    loop.exec();
    // Asks once more, as stop may have turned true since the last poll.
    return !stopped && !(stop && stop());
}

void Wait::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
