#include "TestEnv.h"

#include "app/ActivityLauncher.h"
#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "components/TableStore.h"
#include "draws/number/NumberDrawScreen.h"
#include "formats/TextFile.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

class NumberDrawFromConsole : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    }

    template <typename T = QWidget> T *child(const char *name)
    {
        return console->findChild<T *>(QString::fromUtf8(name));
    }

    // The number tile, an imported list of these entries, the draw at 10:30, confirm.
    void confirmNumberDraw(const QStringList &entries)
    {
        console->openModePanel(0);
        TextFile::writeText(path("pool.txt"), entries.join("\r\n") + "\r\n");
        dialogs.queueFiles({path("pool.txt")});
        QTest::mouseClick(child("单选框7"), Qt::LeftButton);
        child<QLineEdit>("编辑框9")->setText("10");
        child<QLineEdit>("编辑框10")->setText("30");
        QTest::mouseClick(child("号码抽奖设置正确"), Qt::LeftButton);
        ASSERT_EQ(state->drawMode(), 1);
    }

    NumberDrawScreen *start()
    {
        QTest::mouseClick(child("启动活动"), Qt::LeftButton);
        return qobject_cast<NumberDrawScreen *>(console->launcher()->screen(1));
    }

    static bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 20000)
            QTest::qWait(5);
        return done();
    }

    std::unique_ptr<AppState> state;
    std::unique_ptr<ConsoleWindow> console;
};

TEST_F(NumberDrawFromConsole, ClosingTheConsoleMidDrawSavesTheWinnersAndTakesTheScreen)
{
    QStringList entries;
    for (int i = 0; i < 30; ++i)
        entries << QStringLiteral("1390000%1").arg(1000 + i);
    confirmNumberDraw(entries);
    QPointer<NumberDrawScreen> screen = start();
    ASSERT_TRUE(screen);
    QSignalSpy done(console.get(), &ConsoleWindow::shutdownCompleted);
    QObject::connect(console->winnersList(), &WinnersList::rowAppended, console.get(), [&](int row) {
        if (row == 2)
            QTest::mouseClick(child("导航头关闭"), Qt::LeftButton);
    });
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(waitUntil([&] { return !screen; })) << "the screen is gone";
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(console->winnersList()->count(), 3);

    TableStore store(dir.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    EXPECT_EQ(store.recordCount(), 3);
    for (const TableRecord &r : store.readAll())
        EXPECT_TRUE(entries.contains(r.at(0).toString()));
}

TEST_F(NumberDrawFromConsole, AfterADrawStoppedTheNextConfirmationOpensAFreshScreen)
{
    // A pool of one entry runs out at the second winner.
    confirmNumberDraw({QStringLiteral("13900001000")});
    QPointer<NumberDrawScreen> first = start();
    ASSERT_TRUE(first);
    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 0)));
    ASSERT_TRUE(waitUntil([&] { return first && first->phase() == NumberDrawScreen::Phase::Stopped; }));

    // Without a new confirmation there is nothing to start.
    dialogs.clear();
    QTest::mouseClick(child("启动活动"), Qt::LeftButton);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("请先设定开奖方式再点击启动")});

    Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 29, 0)));
    confirmNumberDraw({QStringLiteral("13900001000"), QStringLiteral("13900002000")});
    QPointer<NumberDrawScreen> second = start();
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    EXPECT_EQ(second->phase(), NumberDrawScreen::Phase::Waiting);
    EXPECT_TRUE(waitUntil([&] { return !first; })) << "the dead screen is gone";
    second->close();
    EXPECT_TRUE(waitUntil([&] { return !second; }));
}

} // namespace
