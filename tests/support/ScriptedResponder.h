#pragma once
#include "platform/Dialogs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

// Answers every dialog in tests: records each message and returns the answers the test queued.
// Without a queued answer a message gets Ok (or Yes for a question) and a file dialog is cancelled; the
// spreadsheet column chooser is answered OK with its guess (tests answer it through ColumnChooser::setAnswer).
//
// A queued answer is given at once, inside the call that asked, unless the test says otherwise: after a delay
// with the event loop running (queueAnswerAfter), or not at all until the test gives it (leaveStanding, then
// answerStanding): the question stands meanwhile, as it would before an operator who takes their time.
class ScriptedResponder : public DialogResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder() override;

    QObject *showMessage(QWidget *parent, const MessageRequest &request,
                         std::function<void(MessageAnswer)> answer) override;
    QObject *showFile(QWidget *parent, const FileRequest &request, std::function<void(QStringList)> answer) override;

    void queueAnswer(MessageAnswer answer) { m_answers.append({answer, 0}); }
    // Given `ms` milliseconds of real time after the message is shown, by a timer of the event loop.
    void queueAnswerAfter(MessageAnswer answer, int ms) { m_answers.append({answer, ms}); }
    // The next message stands until answerStanding() (or until the program takes it down).
    void leaveStanding() { m_answers.append({MessageAnswer::Ok, kStanding}); }
    // Answers the oldest standing message; false when none stands.
    bool answerStanding(MessageAnswer answer);
    // Messages shown and not yet answered (standing or waiting for their delay).
    int standingCount() const;
    void queueFiles(const QStringList &paths) { m_files.append(paths); }

    QList<MessageRequest> messages;
    QList<FileRequest> fileRequests;
    // Runs while a message is up, before it is answered: what the event loop would deliver meanwhile (a timer, a
    // held key, a close from elsewhere).
    std::function<void(const MessageRequest &)> whileShown;

    QStringList messageTexts() const;
    void clear() { messages.clear(); fileRequests.clear(); }

private:
    static constexpr int kStanding = -1;
    struct Queued
    {
        MessageAnswer answer;
        int delayMs;
    };
    struct Pending
    {
        QPointer<QObject> handle;
        std::function<void(MessageAnswer)> answer;
    };

    DialogResponder *m_previous;
    QList<Queued> m_answers;
    QList<QStringList> m_files;
    QList<std::shared_ptr<Pending>> m_pending;
};
