/*
 * Runs text through iconv in both directions, with UTF-16LE on the QString side and GB18030 on the
 * byte side. decode() and encode() share one conversion loop that grows its output as needed and
 * steps over input it cannot convert. The truncating methods work on encoded bytes: text is
 * encoded, cut by walking whole characters from the start, then decoded again. An empty result
 * also stands for a converter that could not be opened.
 */
#include "formats/Gbk.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Converts with iconv; on a byte sequence the source charset rejects, writes `replacement` and
// skips one byte (or one UTF-16 unit), so decoding never stops early.
QByteArray convert(const char *to, const char *from, const QByteArray &input, const QByteArray &replacement,
                   int skipUnit)
{
    QByteArray out;
    if (input.isEmpty())
        return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.resize(input.size() * 2 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    // Resizing may move the buffer, so the offset is taken first and outPtr is rebuilt from it.
    auto grow = [&](size_t need) {
        const qsizetype used = outPtr - out.data();
        if (outLeft < need) {
            out.resize(out.size() * 2 + static_cast<qsizetype>(need));
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
    };
    while (inLeft > 0) {
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            grow(static_cast<size_t>(inLeft) * 2 + 16);
            continue;
        }
        // EILSEQ or EINVAL (a sequence cut off at the end): replace and move on.
        grow(static_cast<size_t>(replacement.size()));
        memcpy(outPtr, replacement.constData(), static_cast<size_t>(replacement.size()));
        outPtr += replacement.size();
        outLeft -= static_cast<size_t>(replacement.size());
        const size_t skip = std::min<size_t>(static_cast<size_t>(skipUnit), inLeft);
        in += skip;
        inLeft -= skip;
        // Returns the converter to its initial state before it resumes after the skipped input.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    grow(16);
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.resize(outPtr - out.data());
    iconv_close(cd);
    return out;
}

// Length in bytes of the GB18030 character that starts at p (at most `left` bytes available).
int charLength(const unsigned char *p, qsizetype left)
{
    if (p[0] < 0x80 || left < 2)
        return 1;
    // A second byte of 0x30 to 0x39 marks the four-byte form, since two-byte characters have
    // second bytes from 0x40 up.
    if (p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x30 && p[1] <= 0x39 && left >= 4)
        return 4;
    return 2;
}

} // namespace

QString Gbk::decode(const QByteArray &bytes)
{
    static const QByteArray replacement("\xFD\xFF", 2); // U+FFFD in UTF-16LE
    const QByteArray utf16 = convert("UTF-16LE", "GB18030", bytes, replacement, 1);
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QByteArray Gbk::encode(const QString &text)
{
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // A skip of 2 keeps the input aligned on UTF-16 units, so an unpaired surrogate becomes a
    // single "?".
    return convert("GB18030", "UTF-16LE", utf16, QByteArray("?"), 2);
}

int Gbk::byteLength(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += c.unicode() < 0x80 ? 1 : 0;
    // ASCII takes one byte a character, so text of nothing else needs no conversion.
    if (n == text.size())
        return n;
    return static_cast<int>(encode(text).size());
}

QByteArray Gbk::truncateBytes(const QByteArray &gbk, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    if (gbk.size() <= maxBytes)
        return gbk;
    const auto *p = reinterpret_cast<const unsigned char *>(gbk.constData());
    qsizetype pos = 0;
    while (pos < gbk.size()) {
        const int len = charLength(p + pos, gbk.size() - pos);
        // With maxBytes 3 and two two-byte characters, pos reaches 2, then 2 + 2 exceeds 3, and
        // the first character alone is kept.
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return gbk.left(pos);
}

QString Gbk::truncateToBytes(const QString &text, int maxBytes)
{
    const QByteArray bytes = encode(text);
    if (bytes.size() <= maxBytes)
        return text;
    return decode(truncateBytes(bytes, maxBytes));
}
