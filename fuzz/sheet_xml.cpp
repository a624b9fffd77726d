// The sheet XML scanner on any bytes, as a worksheet and as shared strings. The first byte picks a piece
// size: the markup fed whole and fed in pieces must give the same outcome and the same table.
#include "FuzzCheck.h"

#include "formats/SheetTable.h"
#include "formats/SheetXmlScanner.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace {

// What a scanner reports after its input. The defaulted comparison covers all four flags, so two
// runs must agree on why they stopped as well as on whether they did.
struct Outcome
{
    bool fed = true;
    bool complete = false;
    bool tooLarge = false;
    bool broken = false;
    bool operator==(const Outcome &) const = default;
};

// Feeds until the scanner refuses a piece, then reads its flags in either case. piece must be at
// least 1, or the loop would not advance. Empty input feeds nothing and leaves fed true.
template <typename Scanner> Outcome feed(Scanner &scanner, QByteArrayView xml, qsizetype piece)
{
    Outcome outcome;
    for (qsizetype at = 0; at < xml.size() && outcome.fed; at += piece)
        outcome.fed = scanner.feed(xml.sliced(at, std::min(piece, xml.size() - at)));
    outcome.complete = scanner.complete();
    outcome.tooLarge = scanner.tooLarge();
    outcome.broken = scanner.broken();
    return outcome;
}

bool sameTable(const SheetTable &a, const SheetTable &b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount() || a.cellCount() != b.cellCount() ||
        a.mergedRanges() != b.mergedRanges())
        return false;
    for (int r = 0; r < a.rowCount(); ++r) {
        // Cells are compared in the first 256 columns only, which bounds the work for wide tables;
        // the counts above still cover the rest.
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
    const qsizetype piece = 1 + data[0] % 61;
    const QByteArrayView xml(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    static const QStringList shared = {QStringLiteral("zero"), QStringLiteral("壹"), QString(300, QLatin1Char('x'))};
    // An index out of range gives a null view. The views point into the static list, so they stay
    // valid for both scanners.
    auto sharedAt = [](qsizetype i) { return i >= 0 && i < shared.size() ? QStringView(shared.at(i)) : QStringView(); };
    SheetTable whole;
    SheetTable cut;
    SheetXmlScanner wholeScanner(&whole, sharedAt);
    SheetXmlScanner cutScanner(&cut, sharedAt);
    const Outcome a = feed(wholeScanner, xml, std::max<qsizetype>(1, xml.size()));
    const Outcome b = feed(cutScanner, xml, piece);
    FUZZ_CHECK(a == b);
    // Refused markup is judged by its outcome alone. Accepted markup may stop in the middle of a
    // row, so both tables get the same endRow() before they are compared.
    if (a.fed) {
        whole.endRow();
        cut.endRow();
        FUZZ_CHECK(sameTable(whole, cut));
        FUZZ_CHECK(whole.columnCount() <= SheetTable::maxColumns());
    }

    QStringList stringsWhole;
    QStringList stringsCut;
    SheetXmlScanner sharedWhole([&](const QString &s) {
        stringsWhole << s;
        return true;
    });
    SheetXmlScanner sharedCut([&](const QString &s) {
        stringsCut << s;
        return true;
    });
    FUZZ_CHECK(feed(sharedWhole, xml, std::max<qsizetype>(1, xml.size())) == feed(sharedCut, xml, piece));
    // Unlike the tables, the strings are compared even after a refusal: those delivered before it
    // must match too.
    FUZZ_CHECK(stringsWhole == stringsCut);

    // Decoding never lengthens the text: "&lt;" turns 4 bytes into 1 unit, and a 4-byte UTF-8
    // character into 2.
    if (const std::optional<QString> text = SheetXmlScanner::decode(xml))
        FUZZ_CHECK(text->size() <= xml.size());
    return 0;
}
