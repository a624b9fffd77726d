/*
 * Holds each served text with its ETag as an immutable object behind a shared pointer. Setters
 * swap in a new object under the mutex; answer() copies the pointers under that mutex and builds
 * the reply after letting go, so a reader keeps the text it took when a setter replaces it
 * meanwhile.
 */
#include "draws/phones/ResultsBoard.h"

#include <QCryptographicHash>
#include <QMutexLocker>

namespace {
QByteArray etagOf(const QByteArray &body, quint64 version)
{
    // The version keeps two equal texts of different moments apart; the hash keeps restarts apart.
    return '"' + QByteArray::number(version) + '-' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex().left(16) + '"';
}
} // namespace

ResultsBoard::ResultsBoard(const QByteArray &page, const QByteArray &contentSecurityPolicy)
    : m_policy(contentSecurityPolicy)
{
    m_page = std::make_shared<const Text>(Text{page, etagOf(page, 0)});
}

void ResultsBoard::setState(const QByteArray &json)
{
    QMutexLocker lock(&m_mutex);
    // The counter is shared with setList() and raised under the lock, so no two texts set here get
    // the same number.
    m_state = std::make_shared<const Text>(Text{json, etagOf(json, ++m_version)});
}

void ResultsBoard::setList(const QByteArray &text)
{
    QMutexLocker lock(&m_mutex);
    m_list = std::make_shared<const Text>(Text{text, etagOf(text, ++m_version)});
}

QByteArray ResultsBoard::state() const
{
    QMutexLocker lock(&m_mutex);
    return m_state ? m_state->body : QByteArray();
}

ResultsBoard::Answer ResultsBoard::serve(const std::shared_ptr<const Text> &text, const QByteArray &type,
                                         const QByteArray &ifNoneMatch)
{
    Answer a;
    // Before the first setState() or setList() the pointer is null, and the default answer, a 404,
    // goes out.
    if (!text)
        return a;
    a.contentType = type;
    a.etag = text->etag;
    // The tag is searched with its quotes, so "1-… is not found inside "11-…, while a header
    // listing several tags still matches.
    if (!ifNoneMatch.isEmpty() && ifNoneMatch.contains(text->etag)) {
        a.status = 304;
        return a;
    }
    a.status = 200;
    a.body = text->body;
    return a;
}

ResultsBoard::Answer ResultsBoard::answer(const QByteArray &rest, const QByteArray &ifNoneMatch) const
{
    std::shared_ptr<const Text> page, state, list;
    {
        QMutexLocker lock(&m_mutex);
        page = m_page;
        state = m_state;
        list = m_list;
    }
    if (rest.isEmpty() || rest == "/")
        return serve(page, "text/html; charset=utf-8", ifNoneMatch);
    if (rest == "/state")
        return serve(state, "application/json; charset=utf-8", ifNoneMatch);
    if (rest == "/list")
        return serve(list, "text/plain; charset=utf-8", ifNoneMatch);
    return {};
}
