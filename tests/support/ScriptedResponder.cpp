/*
 * Takes over the answering of dialogs while it lives: the constructor installs it and keeps the
 * previous responder, which the destructor puts back, so nested ones must end in reverse order.
 * Queued answers are used first in, first out.
 */
#include "ScriptedResponder.h"

#include "draws/number/ColumnChooser.h"

ScriptedResponder::ScriptedResponder() : m_previous(Dialogs::responder())
{
    Dialogs::setResponder(this);
    // The spreadsheet column chooser takes its guess unless a test answers it otherwise.
    ColumnChooser::setAnswer([](ColumnChooser &) { return true; });
}

ScriptedResponder::~ScriptedResponder()
{
    Dialogs::setResponder(m_previous);
    ColumnChooser::setAnswer({});
}

MessageAnswer ScriptedResponder::answerMessage(const MessageRequest &request)
{
    // Recorded before whileShown runs, so that hook finds it in messages and can still queue the
    // answer taken below.
    messages.append(request);
    if (whileShown)
        whileShown(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QStringList ScriptedResponder::answerFile(const FileRequest &request)
{
    fileRequests.append(request);
    return m_files.isEmpty() ? QStringList() : m_files.takeFirst();
}

QStringList ScriptedResponder::messageTexts() const
{
    QStringList out;
    for (const MessageRequest &m : messages)
        out << m.text;
    return out;
}
