// GBK text and the text file rules on any bytes: decoding, encoding and cutting by bytes, and the line
// splitting in its two forms (the fast one for the program's own ASCII files and the general one).
#include "FuzzCheck.h"

#include "formats/Gbk.h"
#include "formats/TextFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = Gbk::decode(bytes);
    const QByteArray encoded = Gbk::encode(text);
    FUZZ_CHECK(Gbk::decode(encoded) == text);
    FUZZ_CHECK(Gbk::byteLength(text) == encoded.size());

    const int limit = size > 0 ? data[0] % 40 : 0;
    const QByteArray cutBytes = Gbk::truncateBytes(bytes, limit);
    FUZZ_CHECK(cutBytes.size() <= limit && bytes.startsWith(cutBytes));
    const QString cutText = Gbk::truncateToBytes(text, limit);
    FUZZ_CHECK(text.startsWith(cutText));
    FUZZ_CHECK(cutText == text || Gbk::byteLength(cutText) <= limit);

    for (const bool crlfOnly : {true, false}) {
        const TextFile::LineSpans fast = TextFile::lineSpans(QByteArrayView(bytes), crlfOnly);
        const TextFile::LineSpans general = TextFile::lineSpans(QStringView(QString::fromLatin1(bytes)), crlfOnly);
        FUZZ_CHECK(fast.starts == general.starts && fast.lengths == general.lengths);
    }
    const QStringList lines = TextFile::splitLines(text);
    FUZZ_CHECK(lines.join(QStringLiteral("\r\n")) == text ||
               lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") == text);
    static_cast<void>(TextFile::splitAnyLines(TextFile::decodeForeign(bytes)));
    FUZZ_CHECK(TextFile::textLength(bytes) == TextFile::cutAtTerminator(bytes).size());
    return 0;
}
