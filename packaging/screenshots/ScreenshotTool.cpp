// screenshot-tool: takes the pictures of the console and of a draw screen that the package ships and the
// software-centre metadata shows. It runs the real console on a fresh data folder, sets up the wheel through the
// console's own controls and starts it as the operator would.
//
//   screenshot-tool OUTPUT_FOLDER      writes console.png (800×400) and wheel.png (1280×720)

#include "app/ConsoleWindow.h"
#include "draws/wheel/WheelPanel.h"
#include "platform/Dialogs.h"
#include "platform/TimeScale.h"
#include "state/AppState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// Nothing may wait for a person: every question is answered as the operator would.
class Answers : public DialogResponder
{
public:
    MessageAnswer answerMessage(const MessageRequest &request) override
    {
        std::fprintf(stderr, "screenshot-tool: message \"%s\"\n", qPrintable(request.text));
        return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    QStringList answerFile(const FileRequest &) override { return {}; }
};

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget *widget, const QString &path)
{
    const bool ok = widget->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: screenshot-tool OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());
    QTemporaryDir data;
    Answers answers;
    Dialogs::setResponder(&answers);

    AppState state(data.path(), QSize(1280, 720));
    ConsoleWindow console(state);
    console.move(0, 0);
    console.show();
    console.openModePanel(1);
    auto *wheel = console.findChild<WheelPanel *>();
    if (!wheel) {
        std::fprintf(stderr, "screenshot-tool: the console has no wheel panel\n");
        return 1;
    }
    wheel->chooseLayout(2);
    const char *const prizes[] = {"智能手机", "蓝牙音箱", "保温杯", "纪念徽章"};
    const char *const quantities[] = {"1", "3", "10", "50"};
    for (int i = 0; i < 4; ++i) {
        wheel->nameBox(2, i + 1)->setText(QString::fromUtf8(prizes[i]));
        wheel->quantityBox(2, i + 1)->setText(QString::fromLatin1(quantities[i]));
    }
    settle(800);
    bool ok = save(&console, out.filePath(QStringLiteral("console.png")));
    wheel->save();

    QTest::mouseClick(console.findChild<QAbstractButton *>(QStringLiteral("启动活动")), Qt::LeftButton);
    settle(1500);
    QWidget *screen = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("WheelDrawScreen") && w->isVisible())
            screen = w;
    if (!screen) {
        std::fprintf(stderr, "screenshot-tool: the wheel screen did not open\n");
        return 1;
    }
    ok = save(screen, out.filePath(QStringLiteral("wheel.png"))) && ok;
    screen->close();
    settle(100);
    Dialogs::setResponder(nullptr);
    return ok ? 0 : 1;
}
