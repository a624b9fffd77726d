// The CSV reader on any bytes: the file path (encoding, slices, bounds), and the reader's state across
// pieces: the text fed whole and fed in pieces (size from the first byte) gives the same table.
#include "FuzzCheck.h"

#include "formats/CsvReader.h"
#include "formats/SheetTable.h"

#include <algorithm>
#include <cstdint>

namespace {

bool sameTable(const SheetTable &a, const SheetTable &b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount() || a.cellCount() != b.cellCount())
        return false;
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < std::min(a.columnCount(), 256); ++c) {
            if (a.cellView(r, c) != b.cellView(r, c))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 29;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    SheetTable file;
    const CsvReader::Error error = CsvReader::readBytes(bytes, file);
    FUZZ_CHECK(error == CsvReader::Error::None || error == CsvReader::Error::TooLarge);

    const QString text = QString::fromUtf8(bytes);
    const QChar separator = CsvReader::separatorOf(text);
    SheetTable whole;
    SheetTable cut;
    CsvReader wholeReader(whole, separator);
    CsvReader cutReader(cut, separator);
    const bool wholeOk = wholeReader.feed(text) && wholeReader.finish();
    bool cutOk = true;
    for (qsizetype at = 0; at < text.size() && cutOk; at += piece)
        cutOk = cutReader.feed(QStringView(text).sliced(at, std::min(piece, text.size() - at)));
    cutOk = cutOk && cutReader.finish();
    FUZZ_CHECK(wholeOk == cutOk);
    if (wholeOk)
        FUZZ_CHECK(sameTable(whole, cut));
    return 0;
}
