// Participants from a workbook of a million rows: reading the first sheet (shared strings, phone numbers
// stored as numbers), finding the phone column and writing the participant list, with the peak resident
// memory the import adds; the same for an .ods sheet of 200,000 rows under a title row, as LibreOffice lays
// it out. Then files made to take the import down, each refused at its bound: the time to
// the refusal and the peak memory it added.
//
// The peak of the whole process for one of them: /usr/bin/time -v build-bench/bench/SpreadsheetImportBench
// --benchmark_filter=BM_Crafted/amplified ("Maximum resident set size").
#include "draws/number/ImportColumns.h"
#include "formats/SpreadsheetReader.h"
#include "formats/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <functional>
#include <map>

namespace {

constexpr int kRows = 1000000;

double statusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A caption row, then a name (from a thousand, as shared strings), a phone number stored as a number
// and a shop for every row.
bool writeWorkbook(const QString &path)
{
    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "姓名", nullptr);
    worksheet_write_string(sheet, 0, 1, "手机号码", nullptr);
    worksheet_write_string(sheet, 0, 2, "门店", nullptr);
    for (int r = 1; r <= kRows; ++r) {
        const QByteArray name = QStringLiteral("顾客%1").arg(r % 1000).toUtf8();
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), 0, name.constData(), nullptr);
        worksheet_write_number(sheet, static_cast<lxw_row_t>(r), 1, 13000000000.0 + r, nullptr);
        worksheet_write_string(sheet, static_cast<lxw_row_t>(r), 2, r % 2 ? "南京东路店" : "淮海路店", nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The file is written by a child process, so the memory its writer takes does not stay in this one's heap
// and the import's peak is its own. The list must come out with `rows` entries from column B below the
// caption row (firstRow).
void importBenchmark(benchmark::State &state, const QString &file, const std::function<bool(const QString &)> &write,
                     int firstRow, qint64 rows)
{
    static QTemporaryDir dir;
    const QString workbook = dir.filePath(file);
    if (!QFile::exists(workbook)) {
        const pid_t child = fork();
        if (child == 0)
            _exit(write(workbook) ? 0 : 1);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cannot write the workbook");
            return;
        }
    }
    const QString list = dir.filePath(QStringLiteral("phonenumimport.txt"));
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        {
            SheetTable table;
            if (SpreadsheetReader::read(workbook, table) != SpreadsheetReader::Error::None) {
                state.SkipWithError("the workbook was not read");
                break;
            }
            const int column = ImportColumns::guessColumn(table);
            const int first = ImportColumns::guessFirstRow(table);
            if (column != 1 || first != firstRow || ImportColumns::entryCount(table, column, first) != rows) {
                state.SkipWithError("wrong column or count");
                break;
            }
            if (!TextFile::writeBytes(list, ImportColumns::participantFile(table, column, first))) {
                state.SkipWithError("cannot write the list");
                break;
            }
        }
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, statusMb("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = QFile(workbook).size() / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MB"] = peakGrowth;
    state.counters["peak_rss_MB"] = statusMb("VmHWM:");
}

void BM_ImportMillionRowXlsx(benchmark::State &state)
{
    importBenchmark(state, QStringLiteral("participants.xlsx"), writeWorkbook, 1, kRows);
}
BENCHMARK(BM_ImportMillionRowXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

// A zip archive of these parts, as their bytes (libzip packs them).
bool writeZip(const QString &path, const std::map<QString, QByteArray> &parts)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    std::vector<QByteArray> kept;
    kept.reserve(parts.size());
    for (const auto &[name, bytes] : parts) {
        kept.push_back(bytes);
        zip_source_t *source =
            zip_source_buffer(archive, kept.back().constData(), static_cast<zip_uint64_t>(kept.back().size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// A workbook of one sheet laid out by hand.
bool writeCraftedWorkbook(const QString &path, const QByteArray &sheet, const QByteArray &shared)
{
    const QByteArray workbook =
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="A" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(</Relationships>)";
    std::map<QString, QByteArray> parts = {{QStringLiteral("xl/workbook.xml"), workbook},
                                           {QStringLiteral("xl/_rels/workbook.xml.rels"), rels},
                                           {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
    if (!shared.isEmpty())
        parts[QStringLiteral("xl/sharedStrings.xml")] = shared;
    return writeZip(path, parts);
}

// An OpenDocument spreadsheet whose first sheet holds these rows, laid out as LibreOffice writes them.
bool writeOds(const QString &path, const QByteArray &rows)
{
    const QByteArray content =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
        R"(<office:body><office:spreadsheet><table:table table:name="名单">)" +
        rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
    return writeZip(path, {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                           {QStringLiteral("content.xml"), content}});
}

// A merged title, the captions, then 200,000 rows of a name, a phone number stored as a number and an
// employee code shown through the format 000000, as LibreOffice stores them.
constexpr int kOdsRows = 200000;
bool writeOdsList(const QString &path)
{
    QByteArray rows =
        R"(<table:table-row><table:table-cell table:number-columns-spanned="3" office:value-type="string"><text:p>2025年会抽奖名单</text:p>)"
        R"(</table:table-cell><table:covered-table-cell table:number-columns-repeated="2"/></table:table-row>)"
        R"(<table:table-row><table:table-cell office:value-type="string"><text:p>姓名</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>手机</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>工号</text:p></table:table-cell></table:table-row>)";
    rows.reserve(kOdsRows * 420);
    for (int r = 1; r <= kOdsRows; ++r) {
        const QByteArray phone = QByteArray::number(13000000000LL + r);
        const QByteArray code = QByteArray::number(r);
        rows += R"(<table:table-row table:style-name="ro1"><table:table-cell office:value-type="string"><text:p>)" +
                QStringLiteral("顾客%1").arg(r % 1000).toUtf8() +
                R"(</text:p></table:table-cell><table:table-cell office:value-type="float" office:value=")" + phone +
                R"("><text:p>)" + phone +
                R"(</text:p></table:table-cell><table:table-cell office:value-type="float" office:value=")" + code +
                R"("><text:p>)" + code.rightJustified(6, '0') + "</text:p></table:table-cell></table:table-row>";
    }
    rows +=
        R"(<table:table-row table:number-rows-repeated="848574"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>)";
    return writeOds(path, rows);
}

void BM_ImportOds200kRows(benchmark::State &state)
{
    importBenchmark(state, QStringLiteral("participants.ods"), writeOdsList, 2, kOdsRows);
}
BENCHMARK(BM_ImportOds200kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

QByteArray sheetOf(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

QByteArray sharedOf(const QByteArray &text)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)" +
           text + "</t></si></sst>";
}

QByteArray repeated(const QByteArray &piece, qsizetype times)
{
    QByteArray out;
    out.reserve(piece.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct Crafted
{
    const char *name;
    const char *file;
    std::function<bool(const QString &)> write;
    SpreadsheetReader::Error refusedAs;
};

const Crafted kCrafted[] = {
    // 2,000 cells that all show one shared string of 8,000,000 characters (a 10 KB file).
    {"amplified", "amplified.xlsx",
     [](const QString &path) {
         return writeCraftedWorkbook(path, sheetOf("<row>" + repeated(R"(<c t="s"><v>0</v></c>)", 2000) + "</row>"),
                                     sharedOf(QByteArray(8000000, 'x')));
     },
     SpreadsheetReader::Error::TooLarge},
    // The same with the longest string a cell may hold, shown by 10,000 cells: refused at the text bound.
    {"amplified_at_cell_bound", "amplified-32767.xlsx",
     [](const QString &path) {
         return writeCraftedWorkbook(path, sheetOf("<row>" + repeated(R"(<c t="s"><v>0</v></c>)", 10000) + "</row>"),
                                     sharedOf(QByteArray(SheetTable::maxCellChars(), 'x')));
     },
     SpreadsheetReader::Error::TooLarge},
    // A cell of 3,000,000 bare '&' (5 KB), and of 8,000,000.
    {"ampersands_3MB", "ampersands-3.xlsx",
     [](const QString &path) {
         return writeCraftedWorkbook(
             path, sheetOf(R"(<row><c t="inlineStr"><is><t>)" + QByteArray(3000000, '&') + "</t></is></c></row>"), {});
     },
     SpreadsheetReader::Error::TooLarge},
    {"ampersands_8MB", "ampersands-8.xlsx",
     [](const QString &path) {
         return writeCraftedWorkbook(
             path, sheetOf(R"(<row><c t="inlineStr"><is><t>)" + QByteArray(8000000, '&') + "</t></is></c></row>"), {});
     },
     SpreadsheetReader::Error::TooLarge},
    // A cell just under the markup bound of '&' followed by "x;": every one malformed, refused at the first.
    {"ampersands_in_bound", "ampersands-in-bound.xlsx",
     [](const QString &path) {
         return writeCraftedWorkbook(
             path, sheetOf(R"(<row><c t="inlineStr"><is><t>)" + repeated("&x", 200000) + "</t></is></c></row>"), {});
     },
     SpreadsheetReader::Error::Damaged},
    // One row of 128 million empty cells without a reference, then a value.
    {"empty_cells_128M", "empty-cells.xlsx",
     [](const QString &path) {
         return writeCraftedWorkbook(path, sheetOf("<row>" + repeated("<c/>", 128 << 20) + "<c><v>1</v></c></row>"),
                                     {});
     },
     SpreadsheetReader::Error::TooLarge},
    // An .ods row with something in it that claims to repeat two billion times, and one cell of the longest
    // text repeated across every column of a row repeated a million times (a few hundred bytes each).
    {"ods_rows_repeated", "rows-repeated.ods",
     [](const QString &path) {
         return writeOds(path, R"(<table:table-row table:number-rows-repeated="2000000000"><table:table-cell )"
                               R"(office:value-type="float" office:value="13800138000"><text:p>13800138000</text:p>)"
                               R"(</table:table-cell></table:table-row>)");
     },
     SpreadsheetReader::Error::TooLarge},
    {"ods_cells_repeated", "cells-repeated.ods",
     [](const QString &path) {
         return writeOds(path, R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell )"
                               R"(table:number-columns-repeated="16384" office:value-type="string"><text:p>)" +
                                   QByteArray(SheetTable::maxCellChars(), 'x') +
                                   "</text:p></table:table-cell></table:table-row>");
     },
     SpreadsheetReader::Error::TooLarge},
    // A CSV file of one line of 512 MB: fields, and one field.
    {"one_line_csv_fields_512MB", "one-line-fields.csv",
     [](const QString &path) {
         QFile file(path);
         if (!file.open(QIODevice::WriteOnly))
             return false;
         const QByteArray block = repeated("13800138000,", 1 << 16);
         for (qint64 written = 0; written + block.size() <= (qint64(512) << 20); written += block.size())
             file.write(block);
         return true;
     },
     SpreadsheetReader::Error::TooLarge},
    {"one_line_csv_field_512MB", "one-line-field.csv",
     [](const QString &path) {
         QFile file(path);
         if (!file.open(QIODevice::WriteOnly))
             return false;
         const QByteArray block(1 << 20, 'x');
         for (int i = 0; i < 512; ++i)
             file.write(block);
         return true;
     },
     SpreadsheetReader::Error::TooLarge},
};

// The crafted files are made once, by a child process (what making them takes stays out of this process),
// in $PRIZEDRAW_BENCH_FILES when it is set, so that a second run under /usr/bin/time -v only reads them.
QString craftedFile(const Crafted &crafted)
{
    static QTemporaryDir scratch;
    const QString folder = qEnvironmentVariableIsSet("PRIZEDRAW_BENCH_FILES")
                               ? qEnvironmentVariable("PRIZEDRAW_BENCH_FILES")
                               : scratch.path();
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(crafted.file);
    if (QFile::exists(path))
        return path;
    const pid_t child = fork();
    if (child == 0)
        _exit(crafted.write(path + QStringLiteral(".part")) && QFile::rename(path + QStringLiteral(".part"), path) ? 0
                                                                                                                   : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QString();
    return path;
}

void BM_Crafted(benchmark::State &state)
{
    const Crafted &crafted = kCrafted[state.range(0)];
    state.SetLabel(crafted.name);
    const QString path = craftedFile(crafted);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the file");
        return;
    }
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        {
            SheetTable table;
            if (SpreadsheetReader::read(path, table) != crafted.refusedAs) {
                state.SkipWithError("not refused as expected");
                break;
            }
        }
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, statusMb("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["file_KB"] = QFile(path).size() / 1024.0;
    state.counters["peak_rss_growth_MB"] = peakGrowth;
    state.counters["peak_rss_MB"] = statusMb("VmHWM:");
}
BENCHMARK(BM_Crafted)->DenseRange(0, std::size(kCrafted) - 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
