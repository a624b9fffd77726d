#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "app/StartupGuard.h"
#include "draws/audit/DrawVerifier.h"
#include "platform/TerminationWatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QDateTime>
#include <ctime>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Without TZ the C library re-reads the zone file at every local-time conversion.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    auto trace = [](const char *what) {
        if (qEnvironmentVariable("PRIZEDRAW_TRACE_STARTUP") == QLatin1String("1"))
            fprintf(stderr, "%s %lld cpu-ms %lld\n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()),
                    static_cast<long long>(std::clock() * 1000LL / CLOCKS_PER_SEC));
    };
    trace("main");
    // `prizedraw --verify RECORD [LIST]` re-checks a draw record: no window, no display, no data-folder lock.
    if (argc >= 2 && qstrcmp(argv[1], "--verify") == 0) {
        QCoreApplication app(argc, argv);
        return DrawVerifier::run(QCoreApplication::arguments().mid(2));
    }
    QApplication app(argc, argv);
    trace("qapp");
    QApplication::setApplicationName(QStringLiteral("prizedraw"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Data files live beside the program file. One console per data folder; a folder that cannot be
    // written is told before anything else happens.
    const QString runDirectory = QCoreApplication::applicationDirPath();
    StartupGuard guard(runDirectory);
    if (!guard.admit())
        return 1;
    const QScreen *screen = QGuiApplication::primaryScreen();
    AppState state(runDirectory, screen ? screen->size() : QSize(1024, 768));

    ConsoleWindow console(state);
    trace("console");
    QObject::connect(&console, &ConsoleWindow::shutdownCompleted, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    // A logout or a system shutdown ends the program like the close head: the winners are saved first.
    TerminationWatcher termination;
    QObject::connect(&termination, &TerminationWatcher::terminationRequested, &console, &QWidget::close);
    console.show();
    const int code = app.exec();
    // Screens closed by the shutdown delete themselves; let them, so their temporary files go too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
