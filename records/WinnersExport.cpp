/*
 * Turns winners into a spreadsheet file in two steps: the tableOf functions copy a list or window
 * into a plain ExportTable, then write picks the CSV or workbook writer by the path's suffix. Both
 * writers take the number of columns from the headers, fill a temporary file row by row, ask the
 * progress callback now and then whether to go on, and move the file into place last. A failure
 * returns false with a reason, a cancelled export false with an empty one. The writers read
 * nothing but the table, so they can run off the GUI thread.
 */
#include "records/WinnersExport.h"

#include "records/PastWinnersWindow.h"
#include "records/WinnersList.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef PRIZEDRAW_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

// Also how quickly a cancel is noticed, as the callback's answer is the stop signal. 5000 rows
// give reports at 2000 and 4000, then a last one of 5000 once the file is in place.
constexpr qsizetype kProgressEvery = 2000;
// Excel's own limits: rows of a sheet (one of them the header) and characters of a cell.
constexpr qsizetype kMaxSheetRows = 1048576;
constexpr qsizetype kMaxCellChars = 32767;
constexpr int kMinColumnWidth = 8;
constexpr int kMaxColumnWidth = 60;
// The built-in number format "@": the cell holds text.
constexpr uint8_t kTextFormat = 49;

// Without a callback the export simply goes on; false from the callback means stop.
bool report(const std::function<bool(qsizetype)> &progress, qsizetype rows)
{
    return !progress || progress(rows);
}

void fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

// Call it straight after the C call that failed: any later library call may overwrite errno.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A cell that begins as a formula would run as one when the file is opened in a spreadsheet program (a
// winner's name "=HYPERLINK(…)" typed at the desk): it is led by a single quote, which makes it text.
bool startsLikeAFormula(const QString &cell)
{
    // front() must not be called on an empty string.
    if (cell.isEmpty())
        return false;
    const QChar first = cell.front();
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
           first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

// The quote mark against formulas goes in before the test for CSV quoting, so it ends up inside
// the quotes: =A"1 becomes '=A"1 and is written as "'=A""1". Searching the UTF-8 bytes is enough,
// because no byte of a multi-byte character can equal a comma, a quote or a line end.
void appendCsvField(QByteArray &line, const QString &cell)
{
    const QByteArray bytes = startsLikeAFormula(cell) ? "'" + cell.toUtf8() : cell.toUtf8();
    const bool quoted = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
    if (!quoted) {
        line.append(bytes);
        return;
    }
    line.append('"');
    for (char ch : bytes) {
        if (ch == '"')
            line.append('"');
        line.append(ch);
    }
    line.append('"');
}

void appendCsvLine(QByteArray &buffer, const QStringList &cells, qsizetype columns)
{
    // Runs over the header's columns, not the row's cells: a short row is filled up with empty
    // fields (value() gives an empty string past the end) and surplus cells are dropped, so the
    // lines all have the same number of fields.
    for (qsizetype c = 0; c < columns; ++c) {
        if (c > 0)
            buffer.append(',');
        appendCsvField(buffer, cells.value(c));
    }
    buffer.append("\r\n");
}

bool writeCsv(const QString &path, const ExportTable &table, const std::function<bool(qsizetype)> &progress,
              QString *error)
{
    // QSaveFile keeps the data in a temporary file until commit(); each return before that leaves
    // the target untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(error, file.errorString());
        return false;
    }
    const qsizetype columns = table.headers.size();
    QByteArray buffer("\xEF\xBB\xBF");
    appendCsvLine(buffer, table.headers, columns);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        appendCsvLine(buffer, table.rows.at(r), columns);
        // Rows are gathered to about 64 KiB per write, which saves a system call per row and keeps
        // memory use flat for long lists.
        if (buffer.size() >= 64 * 1024) {
            if (file.write(buffer) != buffer.size()) {
                fail(error, file.errorString());
                file.cancelWriting();
                return false;
            }
            buffer.clear();
        }
        if ((r + 1) % kProgressEvery == 0 && !report(progress, r + 1)) {
            file.cancelWriting();
            // The empty reason marks a cancel and also clears whatever text the caller's string
            // held before.
            fail(error, QString());
            return false;
        }
    }
    // Writes what is left under the 64 KiB mark; for a table without rows that is the byte order
    // mark and the header line. Only commit() replaces the target.
    if (file.write(buffer) != buffer.size() || !file.commit()) {
        fail(error, file.errorString());
        return false;
    }
    // The answer is ignored here: the file is already in place, so a cancel comes too late.
    report(progress, table.rows.size());
    return true;
}

#ifdef PRIZEDRAW_HAVE_XLSXWRITER

// The library refuses a string above the cell limit with an error, which would end the whole
// export, so a longer text is cut instead.
QByteArray cellText(const QString &text)
{
    return (text.size() > kMaxCellChars ? text.left(kMaxCellChars) : text).toUtf8();
}

bool writeXlsx(const QString &path, const ExportTable &table, const std::function<bool(qsizetype)> &progress,
               QString *error)
{
    // The header takes one row, so 1048575 winners still fit and 1048576 are refused, before any
    // file is created.
    if (table.rows.size() + 1 > kMaxSheetRows) {
        fail(error, QStringLiteral("超过工作表的行数上限 %1 行").arg(kMaxSheetRows));
        return false;
    }
    // The workbook is written under a name of its own in the target folder, then renamed over the
    // target: a folder that cannot be written fails here, before any work.
    const QFileInfo target(path);
    // The temporary file removes itself when it goes out of scope, so the early returns below need
    // no clean-up. Being in the target's folder, it is on the same file system, which the rename
    // at the end depends on.
    QTemporaryFile partial(
        QDir(target.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.completeBaseName())));
    if (!partial.open()) {
        fail(error, partial.errorString());
        return false;
    }
    // Only the name is needed from here: the library opens the file itself. Closing keeps both the
    // file and its name.
    partial.close();
    const QByteArray partialName = QFile::encodeName(partial.fileName());

    // Constant memory: rows go to a scratch file as they are written, so a large list costs no more
    // memory than a small one.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(partialName.constData(), &options);
    if (!book) {
        fail(error, QStringLiteral("无法建立工作簿"));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, "中奖记录");
    lxw_format *text = workbook_add_format(book);
    format_set_num_format_index(text, kTextFormat);
    lxw_format *header = workbook_add_format(book);
    format_set_num_format_index(header, kTextFormat);
    format_set_bold(header);
    format_set_font_color(header, 0xFFFFFF);
    format_set_bg_color(header, 0x9C1A2C);
    format_set_bottom(header, LXW_BORDER_THIN);
    format_set_bottom_color(header, 0xB07C26);

    const qsizetype columns = table.headers.size();
    for (qsizetype c = 0; c < columns; ++c) {
        // Goes through the whole table once per column, before any row is written. The width gets
        // two units of air and is then clamped: a phone number of 11 digits gives 13, a text of
        // width 3 gives 8 rather than 5, one of width 80 gives 60.
        int width = WinnersExport::displayWidth(table.headers.at(c));
        for (const QStringList &row : table.rows)
            width = std::max(width, WinnersExport::displayWidth(row.value(c)));
        const double fitted = std::clamp(width + 2, kMinColumnWidth, kMaxColumnWidth);
        // The text format is set on the column too, so cells that are left empty, and so never
        // written, are still text cells when someone types into them.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), fitted, text);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // With no columns, columns - 1 would be -1 and wrap to a huge column number. The range runs
    // from the header in row 0 to the last winner, whose sheet row equals the number of rows.
    if (columns > 0)
        worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.rows.size()),
                             static_cast<lxw_col_t>(columns - 1));

    // The first error ends both loops below and is the one reported.
    lxw_error status = LXW_NO_ERROR;
    for (qsizetype c = 0; c < columns && status == LXW_NO_ERROR; ++c)
        status = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), cellText(table.headers.at(c)).constData(),
                                        header);
    bool cancelled = false;
    // Rows must be written in ascending order: in constant memory mode a row is flushed when the
    // next one begins and cannot be returned to. Winner r goes to sheet row r + 1, below the
    // header.
    for (qsizetype r = 0; r < table.rows.size() && status == LXW_NO_ERROR; ++r) {
        const QStringList &row = table.rows.at(r);
        for (qsizetype c = 0; c < columns && status == LXW_NO_ERROR; ++c) {
            const QString &cell = c < row.size() ? row.at(c) : QString();
            if (!cell.isEmpty())
                status = worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                                cellText(cell).constData(), text);
        }
        if ((r + 1) % kProgressEvery == 0 && !report(progress, r + 1)) {
            cancelled = true;
            break;
        }
    }
    // Closing writes the file and frees the workbook in every case; a cancelled or failed one is then
    // dropped with the partial file.
    const lxw_error closed = workbook_close(book);
    // Tested before the status, so that a cancel keeps its empty reason even if closing failed as
    // well.
    if (cancelled) {
        fail(error, QString());
        return false;
    }
    // An error from closing, such as a full disk, counts only when no earlier one explains it.
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        fail(error, QString::fromUtf8(lxw_strerror(status)));
        return false;
    }
    // A temporary file is created readable by its owner alone; without this the exported workbook
    // would keep that restriction after the rename.
    QFile::setPermissions(partial.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(partialName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        fail(error, systemReason());
        return false;
    }
    // Reached only after the rename has succeeded, when there is no partial file left to remove.
    partial.setAutoRemove(false);
    report(progress, table.rows.size());
    return true;
}

#endif

} // namespace

bool WinnersExport::canWriteXlsx()
{
#ifdef PRIZEDRAW_HAVE_XLSXWRITER
    return true;
#else
    return false;
#endif
}

WinnersExport::Format WinnersExport::formatFor(const QString &path)
{
    // Must agree with withSuffix: a name it completes with .csv has to come back as Csv here.
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::Xlsx;
}

QString WinnersExport::fileFilter(int language)
{
    const bool english = language == 2;
    const QString csv = english ? QStringLiteral("CSV file UTF-8 (*.csv)") : QStringLiteral("CSV 文件 UTF-8 (*.csv)");
    const QString workbook =
        english ? QStringLiteral("Excel workbook (*.xlsx)") : QStringLiteral("Excel 工作簿 (*.xlsx)");
    return canWriteXlsx() ? workbook + QStringLiteral(";;") + csv : csv;
}

// A suffix already typed wins over the chosen filter. Any other ending is kept and added to:
// "winners.txt" becomes "winners.txt.xlsx", or "winners.txt.csv" with the CSV filter or in a build
// without workbooks.
QString WinnersExport::withSuffix(const QString &path, const QString &chosenFilter)
{
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ||
        path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return path;
    const bool csv = !canWriteXlsx() || chosenFilter.contains(QStringLiteral("*.csv"));
    return path + (csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx"));
}

ExportTable WinnersExport::tableOf(const WinnersList &list)
{
    ExportTable table;
    for (int c = 0; c < WinnersList::ColumnCount; ++c)
        table.headers.append(WinnersList::headerText(c).trimmed());
    table.rows.reserve(list.count());
    // Headers and cells are matched by position alone, so the order of these cells has to follow
    // the list's columns.
    for (const WinnerRow &row : list.rows())
        table.rows.append({row.number, row.prizeClass, row.prizeName, row.claimed, row.claimant});
    return table;
}

ExportTable WinnersExport::tableOf(const PastWinnersWindow &window, const std::optional<QString> &onlyNumber)
{
    ExportTable table;
    const QAbstractItemModel *model = window.listView()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        table.headers.append(model->headerData(c, Qt::Horizontal).toString().trimmed());
    const int count = window.rowCount();
    // With a number given, the count of matches is not known yet, so nothing is reserved.
    if (!onlyNumber)
        table.rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QStringList cells = window.rowCells(r);
        // An absent onlyNumber keeps all rows; one that is present but empty is a filter like any
        // other and keeps only rows whose number is empty.
        if (!onlyNumber || cells.value(PastWinnersWindow::NumberColumn).compare(*onlyNumber, Qt::CaseInsensitive) == 0)
            table.rows.append(std::move(cells));
    }
    return table;
}

bool WinnersExport::write(const QString &path, const ExportTable &table, const std::function<bool(qsizetype)> &progress,
                          QString *error)
{
    // In a build without workbooks, any path not ending in .csv fails below before a file is
    // created.
    if (formatFor(path) == Format::Csv)
        return writeCsv(path, table, progress, error);
#ifdef PRIZEDRAW_HAVE_XLSXWRITER
    return writeXlsx(path, table, progress, error);
#else
    fail(error, QStringLiteral("本程序未带 Excel 工作簿支持，请导出为 .csv"));
    return false;
#endif
}

// Code units from 0x1100 up count as wide: "张三" gives 4, "Li" gives 2. It is an estimate for
// column widths, not a measure in any font.
int WinnersExport::displayWidth(const QString &text)
{
    int width = 0;
    for (const QChar ch : text)
        width += ch.unicode() >= 0x1100 ? 2 : 1;
    return width;
}
