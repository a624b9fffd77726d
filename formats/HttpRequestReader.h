#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

// An HTTP/1.1 request read as its bytes arrive, within limits, so that a peer can never make the reader
// hold more than it allows. The head (request line and header fields) comes first; the reader then stops
// and waits for its owner, who looks at the head and either answers at once or asks for the body of up to
// a given size. A body larger than that is refused from its Content-Length alone, before any of it is read.
class HttpRequestReader
{
public:
    enum class State {
        Head,     // reading the request line and the header fields
        HeadRead, // the head is complete; the owner decides what comes next
        Body,     // reading the body the owner accepted
        Done,     // the whole request is read
        Failed    // malformed or beyond a limit: answer failureStatus() and close
    };

    static constexpr qsizetype kMaxHeadBytes = 16 * 1024;
    static constexpr int kMaxHeaderFields = 64;

    // Takes the next bytes of the connection.
    void feed(const QByteArray &bytes);
    State state() const { return m_state; }
    // Why the reader failed, as an HTTP status: 400 malformed, 411 no length, 413 too large, 431 head too
    // large, 501 a transfer coding, 505 not HTTP/1.x.
    int failureStatus() const { return m_failure; }

    QByteArray method() const { return m_method; }
    // The request target as sent, and its path without the query.
    QByteArray target() const { return m_target; }
    QByteArray path() const;
    // The first value of the field of that name (names are compared without regard to case), trimmed.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;

    // After the head: the body is wanted, of at most maxBytes. Fails with 411 without a Content-Length,
    // 413 when the length is above maxBytes, 501 for a Transfer-Encoding; a length of 0 is Done at once.
    void readBody(qint64 maxBytes);
    // The declared length, or -1 when the head has none.
    qint64 contentLength() const { return m_contentLength; }
    QByteArray body() const { return m_body; }
    // Body bytes received so far.
    qint64 bodyReceived() const { return m_body.size(); }

private:
    void fail(int status);
    bool parseHead(const QByteArray &head);
    void takeBody();

    State m_state = State::Head;
    int m_failure = 0;
    QByteArray m_buffer; // head bytes, then body bytes not yet taken
    qsizetype m_searched = 0;
    QByteArray m_method;
    QByteArray m_target;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_contentLength = -1;
    QByteArray m_body;
};
