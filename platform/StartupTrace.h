#pragma once
#include <QDateTime>
#include <QObject>
#include <cstdio>
#include <ctime>

// For the start-up benchmark (bench/startup_ratio.sh, PRIZEDRAW_TRACE_STARTUP=1): lines on standard error with the
// wall time and the processor time so far. Header-only, so that the benchmark's bare reference window prints
// the same lines without any of the program.
namespace StartupTrace {

inline void line(const char *what)
{
    std::fprintf(stderr, "%s %lld cpu-ms %lld\n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                 static_cast<long long>(std::clock() * 1000LL / CLOCKS_PER_SEC));
}

// Called at the start of a window's first paint: the first paint now, and the first whole frame (every
// control painted, with its fonts, and handed to the display) once the paint has been handed over.
inline void firstPaint(QObject *window)
{
    line("first-paint-epoch-ms");
    QMetaObject::invokeMethod(
        window, [] { line("first-frame-epoch-ms"); }, Qt::QueuedConnection);
}

} // namespace StartupTrace
