/*
 * Cuts markup arriving in arbitrary pieces into tags and character data and passes them to the
 * subclass's handlers. feed() gathers the bytes in m_pending, finds where a tag ends with
 * markupEnd(), gives its inside to tag(), and keeps an unfinished tag for the next call. Handlers
 * steer the loop by setting m_done, m_tooLarge or m_broken. The views they receive last only for
 * the call, so a subclass must copy what it keeps.
 */
#include "formats/MarkupScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The name without its namespace prefix.
QByteArrayView localName(QByteArrayView name)
{
    const qsizetype colon = name.lastIndexOf(':');
    return colon >= 0 ? name.sliced(colon + 1) : name;
}

// Where the markup that starts with '<' at `from` ends (one past its last byte), or -1 when it is not
// complete yet. A '>' inside a quoted attribute value does not end a tag.
qsizetype markupEnd(QByteArrayView data, qsizetype from)
{
    const QByteArrayView rest = data.sliced(from);
    auto endOf = [&](const char *closing) -> qsizetype {
        const qsizetype at = rest.indexOf(QByteArrayView(closing));
        // The match was found relative to `from`, so that is added back to give a position in the
        // whole data.
        return at < 0 ? -1 : from + at + static_cast<qsizetype>(std::strlen(closing));
    };
    if (rest.startsWith("<!--"))
        return endOf("-->");
    if (rest.startsWith("<![CDATA["))
        return endOf("]]>");
    // A piece may end inside an opening such as "<![CD"; it waits until the kind of markup is
    // known.
    if (rest.size() < 9 && (QByteArrayView("<!--").startsWith(rest) || QByteArrayView("<![CDATA[").startsWith(rest)))
        return -1;
    if (rest.startsWith("<?"))
        return endOf("?>");
    // Holds the quote that opened the current value, so the other kind of quote inside it is plain
    // text. In <c r="a>b"> the first '>' is passed over and the result is from + 11.
    char quote = 0;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return from + i + 1;
        }
    }
    // The quote state is not kept: the next piece scans this tag again from its '<'.
    return -1;
}

constexpr qsizetype kMaxReference = MarkupScanner::maxReferenceBytes();

// "#65" or "#x41" as the character it names; 0 when it is not a reference to a character.
char32_t characterReference(QByteArrayView entity)
{
    if (entity.size() < 2 || entity[0] != '#')
        return 0;
    // Only a small 'x' marks hexadecimal; "#X41" fails at its 'X', which is no decimal digit.
    const bool hex = entity[1] == 'x';
    const QByteArrayView digits = entity.sliced(hex ? 2 : 1);
    if (digits.isEmpty())
        return 0;
    std::uint32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        // "#x41" gives 4, then 4 * 16 + 1 = 65, an 'A'. Checking the bound after each digit keeps
        // the next multiplication within 32 bits.
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (code > 0x10FFFF)
            return 0;
    }
    // Zero already means failure to the caller, and surrogates are not characters on their own.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return code;
}

} // namespace

bool MarkupScanner::feed(QByteArrayView piece)
{
    if (m_tooLarge || m_broken)
        return false;
    if (m_done)
        return true;
    m_pending.append(piece.data(), piece.size());
    // This view points into m_pending, which must stay unchanged until the loop is over.
    const QByteArrayView data(m_pending);
    qsizetype pos = 0;
    while (pos < data.size()) {
        const qsizetype lt = data.indexOf('<', pos);
        const qsizetype textEnd = lt < 0 ? data.size() : lt;
        if (textEnd > pos) {
            // Text is passed on without waiting for the next '<', so one run may arrive in several
            // calls, even cut inside a reference or a UTF-8 character. It has to be joined before
            // decode().
            characters(data.sliced(pos, textEnd - pos));
            pos = textEnd;
        }
        if (lt < 0 || m_tooLarge)
            break;
        const qsizetype end = markupEnd(data, lt);
        // `pos` still stands at the '<', so the unfinished tag survives the removal after the
        // loop.
        if (end < 0)
            break;
        // Leaves out the '<' and the '>': "<c/>" becomes "c/", while a CDATA section keeps its
        // "]]".
        if (!tag(data.sliced(lt + 1, end - lt - 2)))
            m_broken = true;
        if (m_tooLarge || m_broken)
            return false;
        pos = end;
        // What follows is not wanted: it is neither read nor judged, however it is cut.
        if (m_done) {
            m_pending.clear();
            return true;
        }
    }
    // Drops what was handled. complete() counts on nothing being left here once the last tag is
    // closed.
    m_pending.remove(0, pos);
    // What waits for its end is one piece of markup: beyond a megabyte it is not a sheet's.
    if (m_pending.size() > maxMarkupBytes())
        m_broken = true;
    return !m_tooLarge && !m_broken;
}

bool MarkupScanner::tag(QByteArrayView inner)
{
    // The opening takes 8 bytes and the "]]" 2, so "![CDATA[a]]" of 11 bytes leaves the single
    // "a".
    if (inner.startsWith("![CDATA[")) {
        // Character data is taken as it stands: its '&' is no entity.
        const QByteArrayView text = inner.sliced(8, inner.size() - 8 - 2);
        characters(text.toByteArray().replace("&", "&amp;"));
        return true;
    }
    if (inner.startsWith('?') || inner.startsWith('!'))
        return true;
    if (inner.startsWith('/')) {
        endElement(localName(inner.sliced(1).trimmed()));
        return true;
    }
    // The slash goes before the name is read, or "<c/>" would be an element named "c/".
    const bool empty = inner.endsWith('/');
    if (empty)
        inner.chop(1);
    qsizetype nameEnd = 0;
    while (nameEnd < inner.size() && !isSpace(inner[nameEnd]))
        ++nameEnd;
    // "<>" and a '<' followed by a space have no name and count as broken markup.
    if (nameEnd == 0)
        return false;
    const QByteArrayView name = localName(inner.first(nameEnd));
    // An empty element gets both calls, so a subclass can finish its work in endElement() either
    // way.
    startElement(name, inner.sliced(nameEnd), empty);
    if (empty)
        endElement(name);
    return true;
}

QByteArrayView MarkupScanner::attribute(QByteArrayView attributes, QByteArrayView name)
{
    return findAttribute(attributes, name, false);
}

QByteArrayView MarkupScanner::localAttribute(QByteArrayView attributes, QByteArrayView name)
{
    return findAttribute(attributes, name, true);
}

// Walks the name and value pairs in order, so text inside a value is never taken for a name. For
// "t" in r="A1" t="s" it passes over A1 and returns s; of two equal names the first wins.
QByteArrayView MarkupScanner::findAttribute(QByteArrayView attributes, QByteArrayView name, bool local)
{
    qsizetype i = 0;
    const qsizetype n = attributes.size();
    while (i < n) {
        while (i < n && isSpace(attributes[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && attributes[i] != '=' && !isSpace(attributes[i]))
            ++i;
        const QByteArrayView written = attributes.sliced(nameStart, i - nameStart);
        const QByteArrayView found = local ? localName(written) : written;
        while (i < n && (isSpace(attributes[i]) || attributes[i] == '='))
            ++i;
        if (i >= n)
            break;
        const char quote = attributes[i];
        // A value without quotes ends the search, and attributes after it are not found.
        if (quote != '"' && quote != '\'')
            break;
        const qsizetype valueStart = ++i;
        while (i < n && attributes[i] != quote)
            ++i;
        if (found == name)
            return attributes.sliced(valueStart, i - valueStart);
        ++i;
    }
    return {};
}

std::optional<QString> MarkupScanner::decode(QByteArrayView utf8)
{
    qsizetype amp = utf8.indexOf('&');
    if (amp < 0)
        return QString::fromUtf8(utf8);
    QByteArray plain;
    // A reference is longer than the UTF-8 bytes it stands for, so the input's size is room
    // enough.
    plain.reserve(utf8.size());
    qsizetype i = 0;
    // Each '&' looks a few bytes ahead for its ';', never to the end of the text: the decoding stays
    // linear however many '&' the text holds.
    while (amp >= 0) {
        plain.append(utf8.sliced(i, amp - i));
        // The ';' may stand at most 12 bytes after its '&'.
        const qsizetype window = std::min(utf8.size(), amp + kMaxReference);
        qsizetype semicolon = -1;
        for (qsizetype j = amp + 1; j < window; ++j) {
            if (utf8[j] == ';') {
                semicolon = j;
                break;
            }
        }
        if (semicolon < 0)
            return std::nullopt;
        const QByteArrayView entity = utf8.sliced(amp + 1, semicolon - amp - 1);
        if (entity == "amp")
            plain.append('&');
        else if (entity == "lt")
            plain.append('<');
        else if (entity == "gt")
            plain.append('>');
        else if (entity == "quot")
            plain.append('"');
        else if (entity == "apos")
            plain.append('\'');
        else if (const char32_t code = characterReference(entity))
            plain.append(QString::fromUcs4(&code, 1).toUtf8());
        else
            return std::nullopt;
        // Goes on after the ';' in the input, so replaced text is not read again: "&amp;lt;" gives
        // "&lt;", not "<".
        i = semicolon + 1;
        amp = utf8.indexOf('&', i);
    }
    plain.append(utf8.sliced(i));
    return QString::fromUtf8(plain);
}
