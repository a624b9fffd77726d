#pragma once
#include "formats/SheetTable.h"

#include <QString>
#include <functional>

// Reads the first worksheet of a workbook (.xlsx and .ods through the bounded zip reader and the sheet
// scanners, .xls through libfreexl and XlsCellFormats for its number formats) or a CSV file (UTF-8 with or without byte-order mark, or GBK) into a
// SheetTable. Meant to run on a worker thread: it touches no widget, reports how far it got and stops
// when asked to. What a file is comes from its content, not its name: a LibreOffice sheet saved as
// "名单.txt" is read as the sheet it is, and a zip archive or any other file that is no spreadsheet and no
// text is refused, whatever its name.
//
// Numbers the spreadsheet stores as numbers come back as the digits the operator typed: 13800138000,
// never 13800138000.0 or 1.3800138E10; a true fraction stays as written. Where the cell's number format
// makes the text (an employee code 37 shown as 000037 by the format 000000, a prefix in quotes, fixed
// decimals), the text is what the format shows. A formula gives its cached value. Rows without anything in
// them are skipped.
//
// Whatever the file, the reading is bounded in time and memory: every step is linear in the file, a part
// of a workbook may inflate only so far, and the table stops at its bounds (columns, cell length, cells,
// text), which gives TooLarge. Progress is reported, and a cancel seen, at least every megabyte or so.
class SpreadsheetReader
{
public:
    // Unknown: neither text nor a spreadsheet this reader knows (a zip archive of something else, a
    // picture, any binary file).
    enum class Format { Text, Xlsx, Xls, Csv, Ods, Unknown };
    enum class Error {
        None,
        Cancelled,
        CannotOpen,  // missing or unreadable
        NotWorkbook, // not a workbook of its kind (a renamed text file, a damaged archive)
        NoSheets,    // a workbook without a worksheet
        TooLarge,    // inflates past the ceiling or at an implausible ratio (a zip bomb), or past a bound of the table
        Damaged,     // a workbook whose content cannot be read to the end
        NotSpreadsheet, // neither a text list nor a spreadsheet this reader knows
    };

    // The ceilings of an .xlsx: what one part may inflate to, and by how much it may outgrow its
    // compressed size once it is past a few megabytes (real sheets shrink 5 to 50 times, bombs 1000s).
    static constexpr qint64 maxInflatedBytes() { return qint64(512) << 20; }
    static constexpr qint64 maxRatio() { return 400; }
    static constexpr qint64 ratioFreeBytes() { return qint64(8) << 20; }
    // The most cells one import keeps (a few hundred megabytes at the most); the other bounds of what an
    // import keeps are SheetTable's.
    static constexpr qint64 maxCells() { return SheetTable::maxCells(); }

    // By the file's content: a zip archive is an .xlsx or an .ods by the parts it holds, a compound
    // document an .xls; text is a CSV file when its name ends in .csv and a text list otherwise (text under
    // a workbook's name is taken for that workbook, which then tells it is none). A file that cannot be
    // read goes by its name; what is not a regular file (a pipe, a device) is Unknown, never opened. Opens
    // a zip archive's directory: for a worker thread.
    static Format formatOf(const QString &path);
    // Only the first bytes of the file (at most headBytes()): whether it is a text list, to be used as it
    // stands rather than imported. Quick enough for the GUI thread.
    static bool isTextList(const QString &path);
    // Whether the first bytes of a file are text as a participant list holds it: UTF-8 or GBK (GB18030),
    // no zero byte and no control character but tab, line ends and form feeds, up to a byte 0x1A that
    // ends a text file. A character cut off at the end of the bytes is no fault.
    static bool looksLikeText(QByteArrayView head);
    static constexpr qint64 headBytes() { return 64 * 1024; }

    // progress gets how far the reading is in thousandths; returning false cancels.
    using Progress = std::function<bool(int permille)>;
    static Error read(const QString &path, SheetTable &table, QString *detail = nullptr, const Progress &progress = {});
    static Error readXlsx(const QString &path, SheetTable &table, QString *detail = nullptr,
                          const Progress &progress = {});
    static Error readXls(const QString &path, SheetTable &table, QString *detail = nullptr,
                         const Progress &progress = {});
    static Error readOds(const QString &path, SheetTable &table, QString *detail = nullptr,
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
    // A number (as numberText gives it) written as a spreadsheet's number format code shows it: "000000"
    // pads 37 to 000037, "0.00" fixes two decimals, text in quotes or after a backslash stays around the
    // digits ("E"0000 gives E0037). A format the text cannot be made from without guessing (General, text,
    // dates and times, fractions, percentages, exponents) leaves the number as it is; thousands separators
    // are left out, so a phone number never gets commas.
    static QString formattedNumber(const QString &number, QStringView formatCode);
    // "A" -> 0, "AB" -> 27; the letters of a reference like "AB12"; -1 when there are none.
    static int columnOfReference(QStringView reference);
};
