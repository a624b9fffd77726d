#include "app/AppState.h"
#include "app/ConsoleWindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    // Without TZ the C library re-reads the zone file at every local-time conversion.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("prizedraw"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Data files live beside the program file.
    const QScreen *screen = QGuiApplication::primaryScreen();
    AppState state(QCoreApplication::applicationDirPath(), screen ? screen->size() : QSize(1024, 768));

    ConsoleWindow console(state);
    QObject::connect(&console, &ConsoleWindow::shutdownCompleted, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    console.show();
    return app.exec();
}
