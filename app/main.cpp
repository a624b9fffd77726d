#include "app/AppState.h"
#include "app/ConsoleWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>

int main(int argc, char *argv[])
{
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
