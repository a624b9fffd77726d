/*
 * Suspends sequences on a timer, an armed signal or both, and resumes them from the event loop.
 * Each wait's State is shared between the awaiter and m_waits: wake() settles its outcome once,
 * queueResume() posts the resumption, and resumeNow() unlists the state and resumes the coroutine.
 * While the scope is held, an ended wait is only marked, and release() or close() queues it later.
 * run() and track() count the sequences, so that allEnded fires when the count falls to 0.
 */
#include "platform/Sequence.h"

#include "platform/TimeScale.h"

#include <QTimer>

SequenceScope::Wait::Wait(Step &step) : m_state(std::make_shared<State>())
{
    m_state->scope = step.scope;
    m_state->timeoutMs = step.timeoutMs;
    m_state->arm = std::move(step.arm);
}

bool SequenceScope::Wait::await_ready() const noexcept
{
    // With the scope closed there is no suspension: await_resume() answers false at once.
    return !m_state->scope || !m_state->scope->isOpen();
}

void SequenceScope::Wait::await_suspend(std::coroutine_handle<> handle)
{
    State *state = m_state.get();
    state->handle = handle;
    SequenceScope *scope = state->scope.data();
    // Listed before arming, because queueResume() finds the state only through this list.
    scope->m_waits.append(m_state);
    std::weak_ptr<State> weak = m_state;
    if (state->arm) {
        state->connection = state->arm([weak] {
            if (auto s = weak.lock())
                s->wake(Outcome::Done);
        });
    }
    if (state->timeoutMs >= 0) {
        state->timer = new QTimer(scope);
        state->timer->setSingleShot(true);
        // Without an arm the timer is the whole wait, so its end counts as Done and pause(700)
        // answers true; beside a signal it means TimedOut, hence false.
        const Outcome onTimeout = state->arm ? Outcome::TimedOut : Outcome::Done;
        QObject::connect(state->timer, &QTimer::timeout, scope, [weak, onTimeout] {
            if (auto s = weak.lock())
                s->wake(onTimeout);
        });
        state->timer->start(TimeScale::scaled(state->timeoutMs));
    }
}

bool SequenceScope::Wait::await_resume() const noexcept
{
    // The scope is asked again because it may close between wake() and the queued resumption.
    return m_state->outcome == Outcome::Done && m_state->scope && m_state->scope->isOpen();
}

void SequenceScope::Wait::State::disarm()
{
    QObject::disconnect(connection);
    if (timer) {
        timer->stop();
        // Not deleted directly, since wake() may be running inside this timer's own timeout.
        timer->deleteLater();
        timer = nullptr;
    }
}

void SequenceScope::Wait::State::wake(Outcome result)
{
    if (outcome != Outcome::Pending || !scope)
        return;
    outcome = result;
    disarm();
    if (result != Outcome::Closed && scope->m_holds > 0) {
        held = true;
        return;
    }
    queueResume();
}

void SequenceScope::Wait::State::queueResume()
{
    held = false;
    // Always from the event loop: a sequence never runs inside the handler that fired its signal.
    SequenceScope *owner = scope.data();
    // The queued call needs the owning pointer, not a bare this, so that the state lives until it
    // runs.
    for (const auto &wait : std::as_const(owner->m_waits)) {
        if (wait.get() == this) {
            QMetaObject::invokeMethod(
                owner, [wait] { wait->resumeNow(); }, Qt::QueuedConnection);
            return;
        }
    }
}

void SequenceScope::Wait::State::resumeNow()
{
    if (!handle)
        return;
    if (scope) {
        scope->m_waits.removeIf([this](const std::shared_ptr<State> &w) { return w.get() == this; });
    }
    // Emptied before resuming, so a handle is resumed at most once.
    auto h = std::exchange(handle, {});
    h.resume();
}

SequenceScope::SequenceScope(QObject *parent) : QObject(parent) {}

SequenceScope::~SequenceScope()
{
    // The owner is going away with sequences still suspended (it should have waited for allEnded): end them
    // now, each told the scope closed.
    m_destroying = true;
    m_open = false;
    while (!m_waits.isEmpty()) {
        const std::shared_ptr<Wait::State> wait = m_waits.takeFirst();
        if (wait->outcome == Wait::Outcome::Pending) {
            wait->outcome = Wait::Outcome::Closed;
            QObject::disconnect(wait->connection);
            delete wait->timer;
            wait->timer = nullptr;
        }
        wait->scope = nullptr;
        if (auto handle = std::exchange(wait->handle, {}))
            handle.resume();
    }
}

void SequenceScope::run(QCoro::Task<> &&task)
{
    // Counted first: a task that never suspends reaches sequenceEnded() before track() returns.
    ++m_running;
    track(QPointer<SequenceScope>(this), std::move(task));
}

QCoro::Task<> SequenceScope::track(QPointer<SequenceScope> scope, QCoro::Task<> task)
{
    co_await task;
    if (scope)
        scope->sequenceEnded();
}

void SequenceScope::sequenceEnded()
{
    --m_running;
    if (m_running == 0 && !m_destroying)
        emit allEnded();
}

void SequenceScope::close()
{
    if (!m_open)
        return;
    m_open = false;
    const QList<std::shared_ptr<Wait::State>> waits = m_waits;
    for (const auto &wait : waits) {
        // A held wait already has its outcome, so wake() would ignore it.
        if (wait->held)
            wait->queueResume(); // it finds the scope closed
        else
            wait->wake(Wait::Outcome::Closed);
    }
}

void SequenceScope::hold()
{
    ++m_holds;
}

void SequenceScope::release()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    const QList<std::shared_ptr<Wait::State>> waits = m_waits;
    for (const auto &wait : waits)
        if (wait->held)
            wait->queueResume();
}

SequenceScope::Step SequenceScope::pause(int ms)
{
    // Clamped to 0, since a negative timeout means no timer and the pause would never end.
    return Step{this, std::max(0, ms), {}};
}
