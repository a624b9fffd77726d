/*
 * Builds one request out of byte chunks of any size, as a state machine driven by feed() and
 * readBody(). Bytes collect in m_buffer until the blank line that ends the head; parseHead() then
 * fills in the method, target, headers and declared length, and the state rests at HeadRead.
 * readBody() moves on to Body, where takeBody() shifts bytes from m_buffer to m_body up to the
 * declared length. Done and Failed are final: further bytes are dropped.
 */
#include "formats/HttpRequestReader.h"

#include <algorithm>

namespace {

// The token characters of RFC 9110 (method and field names).
bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
    }
}

bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Field values may hold visible characters, blanks and tabs; control characters (CR and LF among them) never.
bool isFieldValue(const QByteArray &text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

// A target in origin form: "/" and then visible ASCII only.
bool isOriginForm(const QByteArray &target)
{
    if (!target.startsWith('/') || target.size() > 2048)
        return false;
    for (const char c : target) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

} // namespace

// Drops the buffered bytes and the body; the method, target and headers parsed so far stay
// readable.
void HttpRequestReader::fail(int status)
{
    m_state = State::Failed;
    m_failure = status;
    m_buffer.clear();
    m_body.clear();
}

void HttpRequestReader::feed(const QByteArray &bytes)
{
    switch (m_state) {
    case State::Head: {
        m_buffer.append(bytes);
        // The terminator may be split between two chunks, so the search backs up three bytes: with
        // 100 bytes searched and the last three being CR LF CR, it resumes at 97 and finds the end
        // once the LF arrives.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n", std::max<qsizetype>(0, m_searched - 3));
        if (end < 0) {
            m_searched = m_buffer.size();
            if (m_buffer.size() > kMaxHeadBytes)
                fail(431);
            return;
        }
        if (end + 4 > kMaxHeadBytes) {
            fail(431);
            return;
        }
        const QByteArray head = m_buffer.left(end);
        // What follows the blank line is already body and stays in the buffer for readBody().
        m_buffer.remove(0, end + 4);
        // On false, parseHead() has already set Failed through fail().
        if (parseHead(head))
            m_state = State::HeadRead;
        return;
    }
    case State::HeadRead:
        // Kept until the owner decides; the owner stops reading meanwhile, so this stays small.
        m_buffer.append(bytes);
        return;
    case State::Body:
        m_buffer.append(bytes);
        takeBody();
        return;
    case State::Done:
    case State::Failed: return;
    }
}

bool HttpRequestReader::parseHead(const QByteArray &head)
{
    // The head was cut before its final CR LF pair, so its last line has no CR; that is why the
    // check below exempts it.
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray &line : lines) {
        // Every line ends in CR LF; a bare LF or a CR inside a line is not HTTP this reader takes.
        if (&line != &lines.last() && !line.endsWith('\r')) {
            fail(400);
            return false;
        }
    }
    const auto stripped = [](const QByteArray &line) { return line.endsWith('\r') ? line.chopped(1) : line; };
    const QList<QByteArray> request = stripped(lines.first()).split(' ');
    // Splitting at single spaces must give exactly three pieces, so a doubled space is malformed
    // too.
    if (request.size() != 3 || !isToken(request[0]) || !isOriginForm(request[1])) {
        fail(400);
        return false;
    }
    if (request[2] != "HTTP/1.1" && request[2] != "HTTP/1.0") {
        fail(request[2].startsWith("HTTP/") ? 505 : 400);
        return false;
    }
    m_method = request[0];
    m_target = request[1];
    if (lines.size() - 1 > kMaxHeaderFields) {
        fail(431);
        return false;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = stripped(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no blank before the colon.
        if (colon <= 0 || !isToken(line.left(colon))) {
            fail(400);
            return false;
        }
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!isFieldValue(value)) {
            fail(400);
            return false;
        }
        m_headers.append({line.left(colon).toLower(), value});
    }
    // One length only: two different ones would let two readers disagree about where the request ends.
    for (const auto &field : std::as_const(m_headers)) {
        if (field.first != "content-length")
            continue;
        const QByteArray &v = field.second;
        // Fifteen digits fit a qint64, so toLongLong() cannot overflow. Repeated fields pass if
        // their numbers agree, as 5 and 05 do.
        bool digits = !v.isEmpty() && v.size() <= 15;
        for (const char c : v)
            digits = digits && c >= '0' && c <= '9';
        if (!digits || (m_contentLength >= 0 && m_contentLength != v.toLongLong())) {
            fail(400);
            return false;
        }
        m_contentLength = v.toLongLong();
    }
    return true;
}

QByteArray HttpRequestReader::path() const
{
    const qsizetype query = m_target.indexOf('?');
    return query < 0 ? m_target : m_target.left(query);
}

QByteArray HttpRequestReader::header(const QByteArray &name) const
{
    const QByteArray key = name.toLower();
    for (const auto &field : m_headers) {
        if (field.first == key)
            return field.second;
    }
    return {};
}

bool HttpRequestReader::hasHeader(const QByteArray &name) const
{
    const QByteArray key = name.toLower();
    for (const auto &field : m_headers) {
        if (field.first == key)
            return true;
    }
    return false;
}

void HttpRequestReader::readBody(qint64 maxBytes)
{
    // Acts only on a complete head that still waits for a decision; in other states the call does
    // nothing.
    if (m_state != State::HeadRead)
        return;
    if (hasHeader("transfer-encoding")) {
        fail(501);
        return;
    }
    if (m_contentLength < 0) {
        fail(411);
        return;
    }
    if (m_contentLength > maxBytes) {
        fail(413);
        return;
    }
    m_state = State::Body;
    // Body bytes may have come in the same chunk as the head, and a length of 0 will bring no
    // more, so the buffer is drained at once rather than at the next feed().
    takeBody();
}

void HttpRequestReader::takeBody()
{
    const qint64 wanted = m_contentLength - m_body.size();
    if (wanted > 0 && !m_buffer.isEmpty()) {
        // With a length of 10, 6 bytes held and 7 buffered, 4 are taken and the remaining 3 are
        // dropped below.
        const qsizetype take = qsizetype(std::min<qint64>(wanted, m_buffer.size()));
        m_body.append(m_buffer.constData(), take);
        m_buffer.remove(0, take);
    }
    if (m_body.size() == m_contentLength) {
        m_state = State::Done;
        // Anything after the body (a pipelined request) is not read: every answer closes the connection.
        m_buffer.clear();
    }
}
