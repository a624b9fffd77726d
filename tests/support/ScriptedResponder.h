#pragma once
#include "platform/Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers every dialog in tests: records each message and returns the answers the test queued.
// Without a queued answer a message gets Ok (or Yes for a question) and a file dialog is cancelled; the
// spreadsheet column chooser is answered OK with its guess (tests answer it through ColumnChooser::setAnswer).
class ScriptedResponder : public DialogResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder() override;

    MessageAnswer answerMessage(const MessageRequest &request) override;
    QStringList answerFile(const FileRequest &request) override;

    void queueAnswer(MessageAnswer answer) { m_answers.append(answer); }
    void queueFiles(const QStringList &paths) { m_files.append(paths); }

    QList<MessageRequest> messages;
    QList<FileRequest> fileRequests;
    // Runs while a message is up, before it is answered: what the event loop would deliver meanwhile (a timer, a
    // held key, a close from elsewhere).
    std::function<void(const MessageRequest &)> whileShown;

    QStringList messageTexts() const;
    void clear() { messages.clear(); fileRequests.clear(); }

private:
    DialogResponder *m_previous;
    QList<MessageAnswer> m_answers;
    QList<QStringList> m_files;
};
