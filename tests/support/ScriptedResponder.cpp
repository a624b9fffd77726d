/*
 * Stands in for the user whenever the program shows a message or asks for a file. It records each
 * request and answers with the next queued answer or a default: at once, after a delay, or when
 * the test calls answerStanding(). Unanswered messages are kept in m_pending, each with a handle
 * object whose deletion takes it off the list. The constructor installs the responder and the
 * destructor puts the previous one back, so such objects must be nested.
 */
#include "ScriptedResponder.h"

#include "draws/number/ColumnChooser.h"

#include <QTimer>

ScriptedResponder::ScriptedResponder() : m_previous(Dialogs::responder())
{
    Dialogs::setResponder(this);
    // The spreadsheet column chooser takes its guess unless a test answers it otherwise.
    ColumnChooser::setAnswer([](ColumnChooser &) { return true; });
}

ScriptedResponder::~ScriptedResponder()
{
    // Nothing may stand over the next test.
    Dialogs::closeOver(nullptr);
    // The list is emptied first because deleting a handle runs the destroyed handler, which
    // changes m_pending.
    const QList<std::shared_ptr<Pending>> pending = std::exchange(m_pending, {});
    for (const auto &p : pending)
        delete p->handle.data();
    Dialogs::setResponder(m_previous);
    ColumnChooser::setAnswer({});
}

QObject *ScriptedResponder::showMessage(QWidget *, const MessageRequest &request,
                                        std::function<void(MessageAnswer)> answer)
{
    messages.append(request);
    if (whileShown)
        whileShown(request);
    const MessageAnswer fallback = request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    const Queued next = m_answers.isEmpty() ? Queued{fallback, 0} : m_answers.takeFirst();
    // The answer runs before this function returns, and null says that nothing is left standing.
    if (next.delayMs == 0) {
        answer(next.answer);
        return nullptr;
    }
    auto pending = std::make_shared<Pending>();
    pending->answer = std::move(answer);
    if (next.delayMs == kStanding) {
        pending->handle = new QObject;
    } else {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        // A weak reference, so that the timer's handler does not keep an entry alive that was
        // taken off the list.
        std::weak_ptr<Pending> weak = pending;
        QObject::connect(timer, &QTimer::timeout, timer, [this, weak, value = next.answer] {
            const auto p = weak.lock();
            if (!p)
                return;
            // Off the list before answering, since the answer may show the next message.
            m_pending.removeIf([&](const std::shared_ptr<Pending> &q) { return q == p; });
            // Deleted later, as this runs inside the timer's own signal.
            p->handle->deleteLater();
            p->answer(value);
        });
        timer->start(next.delayMs);
        pending->handle = timer;
    }
    // Taken down by the program (Dialogs::closeOver deletes the handle): no longer standing.
    std::weak_ptr<Pending> weak = pending;
    QObject::connect(pending->handle, &QObject::destroyed, [this, weak] {
        if (const auto p = weak.lock())
            m_pending.removeIf([&](const std::shared_ptr<Pending> &q) { return q == p; });
    });
    m_pending.append(pending);
    return pending->handle;
}

QObject *ScriptedResponder::showFile(QWidget *, const FileRequest &request, std::function<void(QStringList)> answer)
{
    fileRequests.append(request);
    // With nothing queued the answer is an empty list.
    answer(m_files.isEmpty() ? QStringList() : m_files.takeFirst());
    return nullptr;
}

bool ScriptedResponder::answerStanding(MessageAnswer answer)
{
    for (int i = 0; i < m_pending.size(); ++i) {
        // Messages with a timer answer themselves; the oldest one without a timer is taken.
        if (qobject_cast<QTimer *>(m_pending.at(i)->handle.data()))
            continue;
        const std::shared_ptr<Pending> p = m_pending.takeAt(i);
        p->handle->deleteLater();
        p->answer(answer);
        return true;
    }
    return false;
}

int ScriptedResponder::standingCount() const
{
    // Counts messages waiting on a timer too.
    return int(m_pending.size());
}

QStringList ScriptedResponder::messageTexts() const
{
    QStringList out;
    for (const MessageRequest &m : messages)
        out << m.text;
    return out;
}
