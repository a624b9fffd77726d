#pragma once
#include "formats/SheetTable.h"

#include <QString>
#include <functional>

// Reads the first worksheet of a workbook (.xlsx through the bounded zip reader and QXmlStreamReader,
// .xls through libfreexl) or a CSV file (UTF-8 with or without byte-order mark, or GBK) into a
// SheetTable. Meant to run on a worker thread: it touches no widget, reports how far it got and stops
// when asked to.
//
// Numbers the spreadsheet stores as numbers come back as the digits the operator typed: 13800138000,
// never 13800138000.0 or 1.3800138E10; a true fraction stays as written. A formula gives its cached
// value. Rows without anything in them are skipped.
//
// Whatever the file, the reading is bounded in time and memory: every step is linear in the file, a part
// of a workbook may inflate only so far, and the table stops at its bounds (columns, cell length, cells,
// text), which gives TooLarge. Progress is reported, and a cancel seen, at least every megabyte or so.
class SpreadsheetReader
{
public:
    enum class Format { Text, Xlsx, Xls, Csv };
    enum class Error {
        None,
        Cancelled,
        CannotOpen,  // missing or unreadable
        NotWorkbook, // not a workbook of its kind (a renamed text file, a damaged archive)
        NoSheets,    // a workbook without a worksheet
        TooLarge,    // inflates past the ceiling or at an implausible ratio (a zip bomb), or past a bound of the table
        Damaged,     // a workbook whose content cannot be read to the end
    };

    // The ceilings of an .xlsx: what one part may inflate to, and by how much it may outgrow its
    // compressed size once it is past a few megabytes (real sheets shrink 5 to 50 times, bombs 1000s).
    static constexpr qint64 maxInflatedBytes() { return qint64(512) << 20; }
    static constexpr qint64 maxRatio() { return 400; }
    static constexpr qint64 ratioFreeBytes() { return qint64(8) << 20; }
    // The most cells one import keeps (a few hundred megabytes at the most); the other bounds of what an
    // import keeps are SheetTable's.
    static constexpr qint64 maxCells() { return SheetTable::maxCells(); }

    // By the file name's suffix; anything not a spreadsheet is a text list.
    static Format formatOf(const QString &path);

    // progress gets how far the reading is in thousandths; returning false cancels.
    using Progress = std::function<bool(int permille)>;
    static Error read(const QString &path, SheetTable &table, QString *detail = nullptr, const Progress &progress = {});
    static Error readXlsx(const QString &path, SheetTable &table, QString *detail = nullptr,
                          const Progress &progress = {});
    static Error readXls(const QString &path, SheetTable &table, QString *detail = nullptr,
                         const Progress &progress = {});
    static Error readCsv(const QString &path, SheetTable &table, const Progress &progress = {});
    // CSV text already decoded: fields separated by commas (or semicolons or tabs, when the first line
    // has those and no comma), quoted fields with embedded separators, doubled quotes and line breaks,
    // records ending in CRLF, LF or CR.
    static Error parseCsv(QStringView text, SheetTable &table, const Progress &progress = {});

    // A number as the operator typed it: whole numbers in plain digits, fractions without an exponent.
    static QString numberText(double value);
    // The same for a number as an .xlsx stores it ("13800138000", "1.3800138E10", "0.1"): a plain decimal
    // stays exactly as written, unless it is a whole number written with a fraction or has more digits
    // than a spreadsheet keeps.
    static QString numberText(const QString &written);
    // "A" -> 0, "AB" -> 27; the letters of a reference like "AB12"; -1 when there are none.
    static int columnOfReference(QStringView reference);
};
