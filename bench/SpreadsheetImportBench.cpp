// Participants from a workbook of a million rows: reading the first sheet (shared strings, phone numbers
// stored as numbers), finding the phone column and writing the participant list, with the peak resident
// memory the import adds. Then files made to take the import down, each refused at its bound: the time to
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

void BM_ImportMillionRowXlsx(benchmark::State &state)
{
    static QTemporaryDir dir;
    static const QString workbook = dir.filePath(QStringLiteral("participants.xlsx"));
    // Written by a child process, so the memory libxlsxwriter takes does not stay in this one's heap
    // and the import's peak is its own.
    static const bool written = [] {
        const pid_t child = fork();
        if (child == 0)
            _exit(writeWorkbook(workbook) ? 0 : 1);
        int status = 0;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    if (!written) {
        state.SkipWithError("cannot write the workbook");
        return;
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
            const int firstRow = ImportColumns::guessFirstRow(table);
            if (column != 1 || firstRow != 1 || ImportColumns::entryCount(table, column, firstRow) != kRows) {
                state.SkipWithError("wrong column or count");
                break;
            }
            if (!TextFile::writeBytes(list, ImportColumns::participantFile(table, column, firstRow))) {
                state.SkipWithError("cannot write the list");
                break;
            }
        }
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, statusMb("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["xlsx_MB"] = QFile(workbook).size() / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MB"] = peakGrowth;
    state.counters["peak_rss_MB"] = statusMb("VmHWM:");
}
BENCHMARK(BM_ImportMillionRowXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

// A workbook of one sheet laid out by hand, its parts given as their bytes (libzip packs them).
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
