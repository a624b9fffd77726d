/*
 * Exercises coroutine sequences owned by a SequenceScope, which run at once to their first
 * suspension, resume from the event loop and end early when the scope closes or is destroyed.
 * Steps pairs a scope with a log its coroutines append to: a test starts them with run(), lets
 * settle() turn the event loop until none is running, then compares the log. Emitter supplies the
 * signal that waitFor() suspends on.
 */
#include "QtPrinters.h"

#include "platform/Sequence.h"
#include "platform/TimeScale.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Q_OBJECT in a .cpp file needs its moc output included, which the last line of the file does.
class Emitter : public QObject
{
    Q_OBJECT
signals:
    void happened(int value);
};

// A window's part: a sequence that logs each step, as a screen's would.
struct Steps
{
    QStringList log;
    // Last, so that it goes first: sequences it ends on its way out still find the log.
    SequenceScope scope;

    QCoro::Task<> twoPauses()
    {
        log << "start";
        for (const char *step : {"middle", "done"}) {
            // False means the scope has closed: the sequence must leave here and not go on to its
            // remaining steps.
            const bool open = co_await scope.pause(10);
            if (!open) {
                log << "ended early";
                co_return;
            }
            log << step;
        }
    }

    QCoro::Task<bool> part()
    {
        const bool open = co_await scope.pause(0);
        log << (open ? "part done" : "part ended");
        co_return open;
    }

    QCoro::Task<> withPart()
    {
        // A part hands the closed state up as its result, so the caller has to check it too;
        // otherwise "after part" would be logged after a close.
        const bool open = co_await part();
        if (!open)
            co_return;
        log << "after part";
    }

    QCoro::Task<> waitFor(Emitter *emitter, int wanted, int timeoutMs = -1)
    {
        const bool came = co_await scope.signal(
            emitter, &Emitter::happened, [wanted](int value) { return value == wanted; }, timeoutMs);
        // A timeout and a closed scope both come back as false, and only isOpen() tells them
        // apart.
        log << (came ? "signal" : scope.isOpen() ? "timed out" : "closed");
    }
};

// Returns false if a sequence is still running after 2000 ms, so callers assert on it before they
// read the log.
bool settle(Steps &steps)
{
    return QTest::qWaitFor([&] { return steps.scope.running() == 0; }, 2000);
}

TEST(Sequences, ASequenceRunsToItsFirstPauseAtOnceAndOnFromTheEventLoop)
{
    Steps steps;
    int ended = 0;
    QObject::connect(&steps.scope, &SequenceScope::allEnded, [&] { ++ended; });
    steps.scope.run(steps.twoPauses());
    EXPECT_EQ(steps.log, QStringList{"start"});
    EXPECT_EQ(steps.scope.running(), 1);
    ASSERT_TRUE(settle(steps));
    EXPECT_EQ(steps.log, (QStringList{"start", "middle", "done"}));
    EXPECT_EQ(ended, 1);
}

TEST(Sequences, TwoSequencesRunSideBySideAndEndInEitherOrder)
{
    Steps steps;
    QStringList order;
    // A coroutine lambda's captures live in the lambda object, not in the coroutine frame, so it
    // is a named local that outlasts both runs. The parameters are copied into the frame, hence
    // name by value.
    auto after = [&](int ms, QString name) -> QCoro::Task<> {
        const bool open = co_await steps.scope.pause(ms);
        if (open)
            order << name;
    };
    // At factor 0.0 both pauses would shrink to 0 ms and their lengths could not decide the order.
    TimeScale::setFactor(1.0);
    steps.scope.run(after(60, "slow"));
    steps.scope.run(after(5, "quick"));
    ASSERT_TRUE(settle(steps));
    TimeScale::setFactor(0.0);
    EXPECT_EQ(order, (QStringList{"quick", "slow"}));
}

TEST(Sequences, ClosingEndsEverySequenceAtItsNextStepFromTheEventLoop)
{
    Steps steps;
    TimeScale::setFactor(1.0);
    steps.scope.run(steps.twoPauses());
    steps.scope.run(steps.withPart());
    steps.scope.close();
    // Never inside the call that closed.
    EXPECT_EQ(steps.log, (QStringList{"start"}));
    ASSERT_TRUE(settle(steps));
    TimeScale::setFactor(0.0);
    EXPECT_EQ(steps.log, (QStringList{"start", "ended early", "part ended"}));
    // A closed scope ends a new sequence at its first suspension.
    steps.log.clear();
    steps.scope.run(steps.twoPauses());
    EXPECT_EQ(steps.log, (QStringList{"start", "ended early"}));
    EXPECT_EQ(steps.scope.running(), 0);
}

TEST(Sequences, AScopeDestroyedWithSuspendedSequencesEndsThemThere)
{
    QStringList seen;
    {
        auto steps = std::make_unique<Steps>();
        steps->scope.run(steps->twoPauses());
        steps->scope.run(steps->withPart());
        // QObject emits destroyed after SequenceScope's own destructor has run, while the log,
        // declared before the scope, still exists.
        QObject::connect(&steps->scope, &QObject::destroyed, [&seen, log = &steps->log] { seen = *log; });
        steps.reset();
    }
    EXPECT_EQ(seen, (QStringList{"start", "ended early", "part ended"}));
    QTest::qWait(20); // nothing is left to resume later
}

TEST(Sequences, ASignalWakesOnlyWhatItIsWaitedForAndNeverInsideTheEmitter)
{
    Steps steps;
    Emitter emitter;
    steps.scope.run(steps.waitFor(&emitter, 2));
    emit emitter.happened(1);
    // Gives a wrongly woken sequence turns of the event loop in which to show itself.
    QTest::qWait(5);
    EXPECT_TRUE(steps.log.isEmpty());
    emit emitter.happened(2);
    EXPECT_TRUE(steps.log.isEmpty()) << "resumed inside the emission";
    ASSERT_TRUE(settle(steps));
    EXPECT_EQ(steps.log, QStringList{"signal"});

    steps.log.clear();
    steps.scope.run(steps.waitFor(&emitter, 3, 0));
    ASSERT_TRUE(settle(steps));
    EXPECT_EQ(steps.log, QStringList{"timed out"});

    steps.log.clear();
    steps.scope.run(steps.waitFor(&emitter, 3));
    // The close comes before the matching value, so the wait reports the close and not the signal.
    steps.scope.close();
    emit emitter.happened(3);
    ASSERT_TRUE(settle(steps));
    EXPECT_EQ(steps.log, QStringList{"closed"});
}

} // namespace

#include "SequenceTest.moc"
