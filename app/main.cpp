#include "state/AppState.h"
#include "app/CommandLine.h"
#include "app/ConsoleWindow.h"
#include "app/StartupGuard.h"
#include "draws/audit/DrawVerifier.h"
#include "draws/number/DrawListPreparation.h"
#include "draws/photo/ThumbnailRebuild.h"
#include "platform/DataFolder.h"
#include "platform/StartupTrace.h"
#include "platform/TerminationWatcher.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QThreadPool>
#include <QDateTime>
#include <cstdio>
#include <cstdlib>

namespace {

// PRIZEDRAW_TRACE_EXIT=1: the wall time of each step of the end, from the console's disappearance to the last.
void exitTrace(const char *step)
{
    if (qEnvironmentVariable("PRIZEDRAW_TRACE_EXIT") == QLatin1String("1"))
        fprintf(stderr, "exit %s %lld\n", step, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
}

} // namespace

int main(int argc, char *argv[])
{
    // Without TZ the C library re-reads the zone file at every local-time conversion.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    auto trace = [](const char *what) {
        if (qEnvironmentVariable("PRIZEDRAW_TRACE_STARTUP") == QLatin1String("1"))
            StartupTrace::line(what);
    };
    trace("main");
    // The command line is read before any application object exists: --help, --version and a wrong option answer
    // without a display, and `--verify RECORD [LIST]` re-checks a draw record with no window and no data-folder lock.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Parsed command = CommandLine::parse(arguments);
    auto print = [](FILE *stream, const QString &text) {
        const QByteArray bytes = text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    };
    switch (command.action) {
    case CommandLine::Action::Help: print(stdout, CommandLine::helpText()); return 0;
    case CommandLine::Action::Version: print(stdout, CommandLine::versionText()); return 0;
    case CommandLine::Action::Error:
        print(stderr, CommandLine::errorText(command.error));
        return CommandLine::kUsageError;
    case CommandLine::Action::Verify: {
        QCoreApplication app(argc, argv);
        return DrawVerifier::run(command.verifyArguments);
    }
    case CommandLine::Action::Run: break;
    }
    QApplication app(argc, argv);
    trace("qapp");
    QApplication::setApplicationName(QStringLiteral("prizedraw"));
    QApplication::setApplicationVersion(CommandLine::version());
    // The desktop matches the windows to the menu entry, and shows its icon for them.
    QGuiApplication::setDesktopFileName(QStringLiteral(PRIZEDRAW_APP_ID));
    // (The windows' icon is set once the console has been painted: ConsoleWindow::buildRest.)
    QApplication::setQuitOnLastWindowClosed(false);

    // The data folder: the user's own for the installed program, the program's folder for a copy started
    // elsewhere, or PRIZEDRAW_DATA_DIR. One console per data folder; a folder that cannot be written is told
    // before anything else happens.
    const QString runDirectory = DataFolder::prepare();
    int code = 0;
    {
        StartupGuard guard(runDirectory);
        // A refusal stands until it is read; the program ends then, with 1.
        if (!guard.admit(nullptr, [] { QCoreApplication::exit(1); }))
            return app.exec();
        const QScreen *screen = QGuiApplication::primaryScreen();
        AppState state(runDirectory, screen ? screen->size() : QSize(1024, 768));

        // The first paint comes before everything it does not show.
        ConsoleWindow console(state, nullptr, ConsoleWindow::Build::FirstViewFirst);
        trace("console");
        QObject::connect(&console, &ConsoleWindow::shutdownCompleted, [] { exitTrace("console gone"); });
        QObject::connect(
            &console, &ConsoleWindow::shutdownCompleted, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        // A logout or a system shutdown ends the program like the close head: the winners are saved first.
        TerminationWatcher termination;
        QObject::connect(&termination, &TerminationWatcher::terminationRequested, &console, &QWidget::close);
        // Centred on the screen: without a window manager (a kiosk, a projector computer) it would stand in the
        // corner, and the dialogs centred over it with it; a window manager may still place it as it likes.
        if (screen)
            console.move(screen->availableGeometry().center() - console.rect().center());
        console.show();
        code = app.exec();
        // Screens closed by the shutdown delete themselves; let them, so their temporary files go too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        exitTrace("screens deleted");
    }
    // The console is gone with its databases, journal and settings, all on disk, and the data folder is free.
    // The workers that write files finish what they write (the screens have stopped them).
    DrawListPreparation::workers()->waitForDone();
    ThumbnailRebuild::workers()->waitForDone();
    exitTrace("files written");
    // What is left is the libraries' own teardown (the sound device, the camera module and its media framework,
    // the display connection, Qt's read-only workers): it keeps the process alive for up to two seconds on some
    // desktops after the console has disappeared, and the system releases all of it with the process.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
