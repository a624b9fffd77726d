// Participants from a workbook of a million rows: reading the first sheet (shared strings, phone numbers
// stored as numbers), finding the phone column and writing the participant list, with the peak resident
// memory the import adds.
#include "draws/number/ImportColumns.h"
#include "formats/SpreadsheetReader.h"
#include "formats/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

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
            const bool header = ImportColumns::guessHeader(table, column);
            if (column != 1 || !header || ImportColumns::entryCount(table, column, header) != kRows) {
                state.SkipWithError("wrong column or count");
                break;
            }
            if (!TextFile::writeBytes(list, ImportColumns::participantFile(table, column, header))) {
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

} // namespace
