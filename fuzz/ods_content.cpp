// The .ods content scanner on any bytes. The first byte picks a piece size: the markup fed whole and fed in
// pieces must give the same outcome and the same table, and the table stays within its bounds.
#include "FuzzCheck.h"

#include "formats/OdsContentScanner.h"
#include "formats/SheetTable.h"

#include <algorithm>
#include <cstdint>

namespace {

struct Outcome
{
    bool fed = true;
    bool sheetEnded = false;
    bool tooLarge = false;
    bool broken = false;
    bool operator==(const Outcome &) const = default;
};

Outcome feed(OdsContentScanner &scanner, QByteArrayView xml, qsizetype piece)
{
    Outcome outcome;
    // As the reader does: the rest of the document is not fed once the first sheet ended.
    for (qsizetype at = 0; at < xml.size() && outcome.fed && !scanner.sheetEnded(); at += piece)
        outcome.fed = scanner.feed(xml.sliced(at, std::min(piece, xml.size() - at)));
    outcome.sheetEnded = scanner.sheetEnded();
    outcome.tooLarge = scanner.tooLarge();
    outcome.broken = scanner.broken();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = 1 + data[0] % 61;
    const QByteArrayView xml(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    SheetTable whole;
    SheetTable cut;
    OdsContentScanner wholeScanner(&whole);
    OdsContentScanner cutScanner(&cut);
    const Outcome a = feed(wholeScanner, xml, std::max<qsizetype>(1, xml.size()));
    const Outcome b = feed(cutScanner, xml, piece);
    FUZZ_CHECK(a.tooLarge == b.tooLarge && a.broken == b.broken);
    if (a.fed && b.fed && a.sheetEnded && b.sheetEnded) {
        FUZZ_CHECK(whole.rowCount() == cut.rowCount() && whole.cellCount() == cut.cellCount());
        for (int r = 0; r < whole.rowCount(); ++r) {
            for (int c = 0; c < std::min(whole.columnCount(), 64); ++c)
                FUZZ_CHECK(whole.cellView(r, c) == cut.cellView(r, c));
        }
    }
    FUZZ_CHECK(whole.columnCount() <= SheetTable::maxColumns());
    FUZZ_CHECK(whole.cellCount() <= SheetTable::maxCells());
    return 0;
}
