#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class PastWinnersWindow;
class WinnersList;

// The rows of a winners list as they go into a spreadsheet: the list's headers (without the blanks
// that pad them on screen) and every row's cell texts.
struct ExportTable
{
    QStringList headers;
    QList<QStringList> rows;
};

// Writes winners to a spreadsheet file: an Excel workbook (.xlsx) or comma-separated text (.csv).
//
// In the workbook every cell is a text cell, so a number keeps its leading zeros and all its digits
// (a phone number never becomes 1.38E+10), the header row stays in view while scrolling, and each
// column is as wide as its longest text. The CSV is UTF-8 with a byte order mark, the mark by which
// spreadsheet programs know to read Chinese as UTF-8, with CRLF line ends and quotes where needed; a cell
// that begins with =, +, -, @, a tab or a CR is led by a single quote, so that a spreadsheet program shows it
// as text instead of running it as a formula (the workbook's string cells never run).
//
// The file is written whole beside its final place and renamed over it at the end, so a failed or
// cancelled export leaves an existing file as it was and no half file behind.
class WinnersExport
{
public:
    enum class Format { Xlsx, Csv };

    // Whether this build writes workbooks (the program is built with libxlsxwriter).
    static bool canWriteXlsx();
    // The format a file name asks for: ".csv" gives CSV, anything else a workbook.
    static Format formatFor(const QString &path);
    // The file-dialog filter of the formats this build writes, the workbook first (language 1 Chinese, 2 English).
    static QString fileFilter(int language = 1);
    // The path with the format's suffix added when it has neither ".xlsx" nor ".csv".
    static QString withSuffix(const QString &path, const QString &chosenFilter = QString());

    // This run's winners, as the desk lists them.
    static ExportTable tableOf(const WinnersList &list);
    // The rows of the past winners window; with a number given, only the rows of that number (letters
    // compared without regard to case, as the search does).
    static ExportTable tableOf(const PastWinnersWindow &window, const std::optional<QString> &onlyNumber = {});

    // Writes the table to path. progress(rows written) is called every few thousand rows, from the
    // calling thread; when it returns false the export stops and nothing is written. On failure error
    // holds the reason.
    static bool write(const QString &path, const ExportTable &table,
                      const std::function<bool(qsizetype)> &progress = {}, QString *error = nullptr);

    // The width of a column in character units: a Chinese character counts two, a Latin one one.
    static int displayWidth(const QString &text);
};
