// The number draw at its limits: a pool of ten million codes read at the draw minute (time and resident
// memory), and what the renaming write of "phonenumauto.txt" adds to the confirm of a million codes.
#include "draws/number/GeneratedNumbers.h"
#include "draws/number/ParticipantPool.h"
#include "formats/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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

// The peak resident size starts again from the present one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The codes as the panel writes them: each followed by CRLF, one zero byte at the end.
bool writeCodes(const QString &path, qint64 count, bool renaming)
{
    GeneratedNumbers codes;
    codes.appendRun(QStringLiteral("139"), 10000000, 10000000 + count - 1);
    if (renaming) {
        return TextFile::replaceFileUnsynced(
            path, [&codes](QIODevice &file) { return codes.writeLines(file) && file.write("\0", 1) == 1; });
    }
    // The former way: the file emptied and written in place.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && codes.writeLines(file) &&
           file.write("\0", 1) == 1 && file.flush();
}

void BM_ReadTenMillionPool(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("phonenumauto.txt"));
    if (!writeCodes(path, 10000000, true)) {
        state.SkipWithError("cannot write the codes");
        return;
    }
    double peakGrowth = 0;
    double heldGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        const ParticipantPool pool = ParticipantPool::readFile(path);
        state.PauseTiming();
        if (pool.size() != 10000000)
            state.SkipWithError("wrong pool size");
        peakGrowth = std::max(peakGrowth, statusMb("VmHWM:") - before);
        heldGrowth = std::max(heldGrowth, statusMb("VmRSS:") - before);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = QFile(path).size() / (1024.0 * 1024.0);
    state.counters["peak_rss_growth_MB"] = peakGrowth;
    state.counters["pool_rss_MB"] = heldGrowth;
}
BENCHMARK(BM_ReadTenMillionPool)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg 0: written in place (the former way); arg 1: the renaming write. The difference is what renaming
// adds to the confirm of a million codes.
void BM_WriteMillionCodes(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("phonenumauto.txt"));
    writeCodes(path, 1000000, false);
    for (auto _ : state) {
        if (!writeCodes(path, 1000000, state.range(0) != 0))
            state.SkipWithError("cannot write the codes");
    }
}
BENCHMARK(BM_WriteMillionCodes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
