/*
 * Builds a number panel and winners list on a plain widget and gives tests helpers to fill in the
 * panel, open the draw screen and wait for it. The usual order is confirmWithPool, then
 * openScreenAtDrawMinute, then one of the waits. The screen may delete itself during a test, so it
 * is held by a QPointer, which turns null when that happens.
 */
#pragma once
// A number panel and draw screen wired as the console wires them, with a stand-in console window.
#include "TestEnv.h"

#include "state/AppState.h"
#include "draws/number/NumberDrawScreen.h"
#include "draws/number/NumberPanel.h"
#include "formats/TextFile.h"
#include "platform/TimeScale.h"
#include "records/WinnersList.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

class NumberDrawFixture : public TestEnv
{
protected:
    void SetUp() override
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1024, 768));
        console = std::make_unique<QWidget>();
        panel = new NumberPanel(*state, console.get());
        winners = new WinnersList(console.get());
    }
    void TearDown() override
    {
        if (screen)
            delete screen.data();
        // Puts the time factor back to 0, so a test that changed it does not affect the next one.
        TimeScale::setFactor(0.0);
        TestEnv::TearDown();
    }

    QLineEdit *box(const char *name) { return panel->findChild<QLineEdit *>(QString::fromUtf8(name)); }
    QAbstractButton *button(const char *name) { return panel->findChild<QAbstractButton *>(QString::fromUtf8(name)); }
    QLabel *screenLabel(const char *name) { return screen->findChild<QLabel *>(QString::fromUtf8(name)); }

    void setQuantities(const QStringList &firstToFourth)
    {
        // value() returns an empty string past the end of the list, so a short list clears the
        // remaining boxes.
        const char *boxes[] = {"编辑框2", "编辑框4", "编辑框6", "编辑框8"};
        for (int i = 0; i < 4; ++i)
            box(boxes[i])->setText(firstToFourth.value(i));
    }

    // Imports a pool file of these entries, sets the draw time to 10:30 and confirms.
    void confirmWithPool(const QStringList &entries)
    {
        TextFile::writeText(path("pool.txt"), entries.join("\r\n") + "\r\n");
        // Has to be queued before the clicks, because the import takes its file from this queue.
        dialogs.queueFiles({path("pool.txt")});
        button("单选框7")->click();
        box("编辑框9")->setText("10");
        box("编辑框10")->setText("30");
        button("号码抽奖设置正确")->click();
        ASSERT_EQ(state->drawMode(), 1);
    }

    static QStringList phoneNumbers(int count)
    {
        QStringList list;
        // Gives 13910000000, 13910007919 and so on. The numbers are distinct and stay at 11 digits
        // up to a count of 11366, so none is contained in another and refused for that.
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("139%1").arg(10000000 + i * 7919, 8, 10, QLatin1Char('0'));
        return list;
    }

    void openScreenAtDrawMinute()
    {
        // Lies within the 10:30 minute that confirmWithPool enters, and is set before the screen
        // is built.
        Clock::setNow(QDateTime(QDate(2024, 5, 6), QTime(10, 30, 15)));
        screen = new NumberDrawScreen(*state, panel, winners, console.get());
        screen->show();
    }

    // Runs the event loop until the screen has deleted itself.
    bool waitUntilGone(int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (screen && t.elapsed() < ms)
            QTest::qWait(5);
        return !screen;
    }
    // Returns false if the screen goes away or time runs out. It looks only every 5 ms, so a
    // shorter phase can be missed.
    bool waitForPhase(NumberDrawScreen::Phase phase, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (screen && screen->phase() != phase && t.elapsed() < ms)
            QTest::qWait(5);
        return screen && screen->phase() == phase;
    }

    QStringList winnerNumbers() const
    {
        QStringList out;
        for (const WinnerRow &row : winners->rows())
            out << row.number;
        return out;
    }

    // Members are destroyed in reverse order, so the console takes its child widgets with it while
    // the state they were given still exists.
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> console;
    NumberPanel *panel = nullptr;
    WinnersList *winners = nullptr;
    QPointer<NumberDrawScreen> screen;
};
