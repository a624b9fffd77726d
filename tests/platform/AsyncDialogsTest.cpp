#include "TestEnv.h"
#include "EventTurns.h"

#include "platform/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/Sequence.h"
#include "platform/TimeScale.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// A draw screen's part: a window whose scope the dialogs hold, with a sequence that steps and logs, and a
// handler that asks as Esc does.
struct Screen
{
    Screen()
    {
        window.setGeometry(100, 80, 640, 480);
        scope = new SequenceScope(&window);
        scope->setHeldByDialogs(true);
    }
    QCoro::Task<> steps(int count)
    {
        for (int i = 0; i < count; ++i) {
            const bool open = co_await scope->pause(1);
            if (!open)
                co_return;
            log << QStringLiteral("step %1").arg(i + 1);
        }
    }
    QCoro::Task<> askToLeave()
    {
        const QPointer<QWidget> self(&window);
        log << QStringLiteral("asked");
        const bool yes = co_await Dialogs::askAsync(&window, QStringLiteral("要结束本次抽奖活动吗?"),
                                                    Dialogs::defaultTitle(), MessageIcon::Question, MessageAnswer::No);
        if (!self)
            co_return;
        log << (yes ? QStringLiteral("yes") : QStringLiteral("no"));
        if (yes)
            scope->close();
    }

    QWidget window;
    SequenceScope *scope = nullptr;
    QStringList log;
};

class AsyncDialogs : public TestEnv
{
};

// Answered at once (the responder's default), the asker goes on inside the call, as a synchronous question did.
TEST_F(AsyncDialogs, AnAnswerGivenAtOnceIsTakenWithoutATurnOfTheEventLoop)
{
    Screen screen;
    dialogs.queueAnswer(MessageAnswer::No);
    screen.askToLeave();
    EXPECT_EQ(screen.log, (QStringList{"asked", "no"}));
    EXPECT_EQ(Dialogs::standing(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(dialogs.messages[0].defaultAnswer, MessageAnswer::No);
}

// A question standing over a window holds that window's sequences: however long it stands, no step is taken;
// No lets them go on exactly where they were, Yes ends them without another step.
TEST_F(AsyncDialogs, AStandingQuestionHoldsTheWindowsSequencesUntilItIsAnswered)
{
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(int(answer));
        Screen screen;
        screen.scope->run(screen.steps(3));
        ASSERT_TRUE(turnUntil([&] { return screen.log.contains("step 1"); }));
        dialogs.leaveStanding();
        screen.askToLeave();
        EXPECT_EQ(Dialogs::standing(&screen.window), 1);
        EXPECT_TRUE(screen.scope->isHeld());
        QTest::qWait(60); // far longer than the rest of the sequence
        EXPECT_EQ(screen.log, (QStringList{"step 1", "asked"}));
        ASSERT_TRUE(dialogs.answerStanding(answer));
        ASSERT_TRUE(turnUntil([&] { return screen.scope->running() == 0; }));
        if (answer == MessageAnswer::No)
            EXPECT_EQ(screen.log, (QStringList{"step 1", "asked", "no", "step 2", "step 3"}));
        else
            EXPECT_EQ(screen.log, (QStringList{"step 1", "asked", "yes"}));
        EXPECT_FALSE(screen.scope->isHeld());
    }
}

// The responder's delayed answer comes with the event loop running; a question over another window holds nothing
// of this one.
TEST_F(AsyncDialogs, ADelayedAnswerComesFromTheEventLoopAndHoldsOnlyItsOwnWindow)
{
    Screen screen;
    Screen other;
    screen.scope->run(screen.steps(2));
    dialogs.queueAnswerAfter(MessageAnswer::No, 40);
    other.askToLeave();
    EXPECT_EQ(other.log, QStringList{"asked"});
    ASSERT_TRUE(turnUntil([&] { return screen.scope->running() == 0; }));
    EXPECT_EQ(screen.log, (QStringList{"step 1", "step 2"}));
    EXPECT_EQ(other.log, QStringList{"asked"});
    ASSERT_TRUE(turnUntil([&] { return other.log.size() == 2; }));
    EXPECT_EQ(other.log.last(), "no");
}

// A window that closes takes its questions down first: the asker hears No, the sequences end, nothing stands.
TEST_F(AsyncDialogs, ClosingOverAWindowAnswersItsQuestionsAsEscAndLetsItsSequencesEnd)
{
    Screen screen;
    screen.scope->run(screen.steps(5));
    dialogs.leaveStanding();
    screen.askToLeave();
    Dialogs::closeOver(&screen.window);
    screen.scope->close();
    EXPECT_EQ(Dialogs::standing(), 0);
    ASSERT_TRUE(turnUntil([&] { return screen.scope->running() == 0; }));
    EXPECT_EQ(screen.log, (QStringList{"asked", "no"}));
    EXPECT_EQ(dialogs.standingCount(), 0);
}

// The real box: shown window-modal with open() over its window, never exec(); Enter presses the default (No for a
// question that ends something), Y says Yes, a click on a button gives its answer.
TEST(AsyncMessageBox, IsShownWindowModalAndAnswersByDefaultButtonKeyOrClick)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(60, 40, 900, 600);
    window.show();
    const struct
    {
        MessageAnswer defaultAnswer;
        int key; // 0: a click on 是
        bool yes;
    } cases[] = {
        {MessageAnswer::No, Qt::Key_Return, false},
        {MessageAnswer::Yes, Qt::Key_Return, true},
        {MessageAnswer::No, Qt::Key_Y, true},
        {MessageAnswer::Yes, Qt::Key_N, false},
        {MessageAnswer::No, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        std::optional<bool> answer;
        QCoro::connect(Dialogs::askAsync(&window, QStringLiteral("是否删除记录?"), Dialogs::defaultTitle(),
                                         MessageIcon::Question, c.defaultAnswer),
                       &window, [&](bool yes) { answer = yes; });
        auto *box = window.findChild<MessageBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(Dialogs::standing(&window), 1);
        EXPECT_FALSE(answer.has_value());
        auto *yesButton = box->findChild<QPushButton *>(QStringLiteral("是"));
        auto *noButton = box->findChild<QPushButton *>(QStringLiteral("否"));
        ASSERT_TRUE(yesButton && noButton);
        EXPECT_EQ(noButton->isDefault(), c.defaultAnswer == MessageAnswer::No);
        if (c.key)
            QTest::keyClick(box, Qt::Key(c.key));
        else
            QTest::mouseClick(yesButton, Qt::LeftButton);
        ASSERT_TRUE(turnUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.yes);
        EXPECT_EQ(Dialogs::standing(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<MessageBox *>(), nullptr);
    }
}

// A file dialog stands centred over the window it belongs to, also without a window manager, and a window
// deleted under a standing box answers it as Esc (nothing is left waiting).
TEST(AsyncFileDialog, StandsCentredOverItsWindowAndIsCancelledWithIt)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Off the screen's centre, with room around the dialog.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(screen.adjusted(0, screen.height() / 8, 0, 0));
    window->show();
    std::optional<QString> chosen;
    QWidget context;
    QCoro::connect(Dialogs::openFileAsync(window.get(), QStringLiteral("选择文件"), QStringLiteral("*.txt")), &context,
                   [&](const QString &path) { chosen = path; });
    auto *dialog = window->findChild<QFileDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QPoint centre = dialog->frameGeometry().center();
    const QPoint wanted = window->frameGeometry().center();
    const QRect available = window->screen()->availableGeometry();
    // Within the screen, and centred wherever the screen leaves room for it.
    // (A frame of a few pixels may come on top when it is shown.)
    EXPECT_TRUE(available.adjusted(-4, -4, 4, 4).contains(dialog->frameGeometry()));
    EXPECT_LE(std::abs(centre.x() - wanted.x()), 4);
    EXPECT_LE(std::abs(centre.y() - wanted.y()), 4);
    window.reset();
    ASSERT_TRUE(turnUntil([&] { return chosen.has_value(); }));
    EXPECT_TRUE(chosen->isEmpty());
    EXPECT_EQ(Dialogs::standing(), 0);
}

} // namespace
