#pragma once
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>

// What the results page serves, handed from the GUI thread to the sign-in server's thread: the page itself
// (the same for every phone), the draw's state as a small JSON text, and the published list once sign-in
// has closed. Each text is replaced whole with a new ETag, so a phone that polls gets 304 and no body
// until something changes: the whole hall can watch one small cached answer.
//
// Paths under the results address /r/<token>: "" the page, "/state" the state, "/list" the list.
class ResultsBoard
{
public:
    struct Answer
    {
        int status = 404;
        QByteArray contentType;
        QByteArray body;
        QByteArray etag;
        QByteArray cacheControl = "no-cache";
    };

    ResultsBoard(const QByteArray &page, const QByteArray &contentSecurityPolicy);

    // GUI thread.
    void setState(const QByteArray &json);
    void setList(const QByteArray &text);
    void setSignInOpen(bool open) { m_signInOpen.store(open); }

    // Any thread. `rest` is the path after /r/<token>; ifNoneMatch the request's If-None-Match.
    Answer answer(const QByteArray &rest, const QByteArray &ifNoneMatch) const;
    bool signInOpen() const { return m_signInOpen.load(); }
    QByteArray contentSecurityPolicy() const { return m_policy; }
    QByteArray state() const;

private:
    struct Text
    {
        QByteArray body;
        QByteArray etag;
    };
    static Answer serve(const std::shared_ptr<const Text> &text, const QByteArray &type, const QByteArray &ifNoneMatch);

    const QByteArray m_policy;
    mutable QMutex m_mutex;
    std::shared_ptr<const Text> m_page;
    std::shared_ptr<const Text> m_state;
    std::shared_ptr<const Text> m_list;
    quint64 m_version = 0;
    std::atomic<bool> m_signInOpen{true};
};
