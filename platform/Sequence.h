#pragma once
// Timed sequences (a draw, a pop-up growing, a voice playing) written top to bottom as C++20 coroutines that
// suspend on a timer or a signal and return to the one event loop, never as a nested event loop: input that
// arrives during a wait reaches the window's handlers, which decide by the window's phase what to take; nothing
// re-enters a half-finished sequence, and two sequences run side by side in any order.
//
// How a window uses it: it holds one SequenceScope and starts each sequence with run(), a member coroutine of
// the window returning QCoro::Task<>. Every suspension goes through the scope and answers whether the window is
// still open; after each one the sequence checks the answer and ends when it is false, touching nothing:
//
//     QCoro::Task<> EggDrawScreen::smash(int egg)
//     {
//         ...
//         const bool open = co_await m_sequences.pause(700);
//         if (!open)
//             co_return;
//         ...
//     }
//
// A co_await stands alone as a statement or gives a variable its value, never inside a condition or a larger
// expression: this compiler (GCC 12) builds a broken frame for `if (!co_await ...)` and the program crashes
// when the sequence resumes. tests/lint/coroutine-awaits.sh holds the code to that.
// A part of a sequence written as a coroutine of its own returns QCoro::Task<bool> (false: the scope closed)
// and its caller checks that too. A window declares its scope after everything its sequences touch, or deletes
// it first in its destructor, so that sequences ended on the way out still find the window whole. When the
// window closes it calls close(): every suspended sequence resumes on
// the next turn of the event loop, is told false and ends. The window is deleted only after allEnded() (or when
// running() is 0), never while a sequence may still resume. Resumptions always come from the event loop, never
// from inside the call that made a signal fire. Waits pass through the time scale, so tests run them at once.
// A draw screen's scope is held by the dialogs (setHeldByDialogs): while a message or question stands over the
// screen, a wait that ends does not resume its sequence until the question has been answered, so nothing is
// decided behind it; closing goes through a hold.
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <functional>
#include <memory>

class QTimer;

class SequenceScope : public QObject
{
    Q_OBJECT
public:
    // What a suspension is waiting for, handed to the scope: arm() connects whatever wakes it and answers the
    // connection (or an invalid one), which is disconnected once the wait is over.
    // What a suspension waits for. co_await turns it into a Wait kept in the coroutine's frame (a temporary
    // awaiter would not survive the suspension with this compiler).
    struct Step
    {
        SequenceScope *scope = nullptr;
        int timeoutMs = -1;
        std::function<QMetaObject::Connection(std::function<void()>)> arm;
    };

    class Wait
    {
    public:
        explicit Wait(Step &step);

        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> handle);
        // True when the wait ended as it should (the time passed, the signal came) with the scope still open.
        bool await_resume() const noexcept;

    private:
        friend class SequenceScope;
        enum class Outcome { Pending, Done, TimedOut, Closed };
        // The wait's state lives apart from the awaiter, which the compiler may copy or move around.
        struct State
        {
            QPointer<SequenceScope> scope;
            int timeoutMs = -1;
            std::function<QMetaObject::Connection(std::function<void()>)> arm;
            QMetaObject::Connection connection;
            QTimer *timer = nullptr;
            std::coroutine_handle<> handle;
            Outcome outcome = Outcome::Pending;
            // Ended while the scope was held: resumes on release.
            bool held = false;

            void wake(Outcome outcome);
            void queueResume();
            void resumeNow();
            void disarm();
        };
        std::shared_ptr<State> m_state;
    };

    explicit SequenceScope(QObject *parent = nullptr);
    ~SequenceScope() override;

    // Starts a sequence; it has run up to its first suspension when this returns. A closed scope still lets it
    // start, and its first suspension ends it.
    void run(QCoro::Task<> &&task);
    // Sequences started and not yet ended.
    int running() const { return m_running; }
    bool isOpen() const { return m_open; }
    // Ends every sequence at its next step. The scope stays closed.
    void close();

    // Holding: a wait that ends while the scope is held (a question stands over its window) does not resume its
    // sequence until every hold is released; the sequence then takes that step as if it had just come. Closing
    // goes through a hold. Holds count.
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }
    // Whether the dialogs hold this scope while a message stands over its window (the draw screens' scopes).
    void setHeldByDialogs(bool held) { m_heldByDialogs = held; }
    bool isHeldByDialogs() const { return m_heldByDialogs; }

    // co_await pause(ms): waits ms milliseconds (through the time scale).
    Step pause(int ms);
    // co_await signal(sender, &Sender::signal [, accept [, timeoutMs]]): waits for the signal (when accept, a
    // predicate over the signal's arguments, says yes). False when the time ran out first or the scope closed.
    template <typename Sender, typename... Args, typename Accept = std::nullptr_t>
    Step signal(const Sender *sender, void (Sender::*sig)(Args...), Accept accept = nullptr, int timeoutMs = -1)
    {
        QPointer<const Sender> guard(sender);
        QPointer<SequenceScope> self(this);
        return Step{this, timeoutMs, [guard, self, sig, accept](std::function<void()> wake) {
                        if (!guard || !self)
                            return QMetaObject::Connection();
                        // The scope is the context: a scope gone takes the connection with it.
                        return QObject::connect(guard.data(), sig, self.data(),
                                                [wake = std::move(wake), accept](Args... args) {
                                                    if constexpr (std::is_same_v<Accept, std::nullptr_t>)
                                                        wake();
                                                    else if (accept(args...))
                                                        wake();
                                                });
                    }};
    }

signals:
    // The last running sequence has ended.
    void allEnded();

private:
    friend class Wait;
    void sequenceEnded();
    static QCoro::Task<> track(QPointer<SequenceScope> scope, QCoro::Task<> task);

    QList<std::shared_ptr<Wait::State>> m_waits;
    int m_running = 0;
    int m_holds = 0;
    bool m_heldByDialogs = false;
    bool m_open = true;
    bool m_destroying = false;
};

template <> struct QCoro::detail::awaiter_type<SequenceScope::Step>
{
    using type = SequenceScope::Wait;
};
