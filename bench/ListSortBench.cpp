// SortListByColumn on 100,000 rows: phone numbers as text (with repeats, as in the past winners window)
// and play times as moments (the voice playlist).
#include "records/ListSort.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// The fixed seed gives the same rows on each run, so timings can be compared. For 100,000 rows the
// numbers come from 80,000 values, 13000000000 to 13000079999, so repeats are certain and
// full-length texts differ only in their last five digits.
QList<ListRow> phoneRows(int n)
{
    QRandomGenerator rng(42);
    QList<ListRow> rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        // About one number in five won twice; a few are ten digits long.
        const qint64 number = 13000000000LL + rng.bounded(n * 4 / 5);
        QString text = QString::number(number);
        if (i % 97 == 0)
            text.chop(1);
        rows.append({{text, "转盘奖", "电饭煲", "否", "", "2010年12月30日"}, 0});
    }
    return rows;
}

void sortPhoneNumbers(benchmark::State &state)
{
    const QList<ListRow> source = phoneRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QList<ListRow> rows = source;
        // The copy shares its storage with source until one of them is written. Detaching pays for
        // the copy while the clock is stopped, and source stays unsorted for the next iteration.
        rows.detach();
        // The sort gets the address of this index, so it is set afresh before each run.
        int current = static_cast<int>(rows.size() / 2);
        state.ResumeTiming();
        SortListByColumn(rows, 0, SortKeyKind::Text, true, true, &current);
        benchmark::DoNotOptimize(rows.constData());
    }
}
BENCHMARK(sortPhoneNumbers)->Arg(100000)->Unit(benchmark::kMillisecond);

void sortChineseNames(benchmark::State &state)
{
    static const char *const names[] = {"电饭煲", "茶具", "雨伞", "彩电", "相册", "自行车", "Mp3", "mp3"};
    QRandomGenerator rng(7);
    QList<ListRow> source;
    // Eight names with 5,000 suffixes make 40,000 texts, so 100,000 rows must hold equal keys. The
    // bound 8 has to match the length of names.
    for (int i = 0; i < state.range(0); ++i)
        source.append({{QString::fromUtf8(names[rng.bounded(8)]) + QString::number(rng.bounded(5000))}, 0});
    for (auto _ : state) {
        state.PauseTiming();
        QList<ListRow> rows = source;
        rows.detach();
        state.ResumeTiming();
        SortListByColumn(rows, 0, SortKeyKind::Text, false);
        benchmark::DoNotOptimize(rows.constData());
    }
}
BENCHMARK(sortChineseNames)->Arg(100000)->Unit(benchmark::kMillisecond);

void sortPlayTimes(benchmark::State &state)
{
    QRandomGenerator rng(9);
    QList<ListRow> source;
    // Upper bounds are exclusive: days stop at 28, which exists in each month. Numbers are not
    // padded, so as plain text month 10 would sort before month 2.
    for (int i = 0; i < state.range(0); ++i)
        source.append({{"a.mp3", QStringLiteral("2011年%1月%2日%3时%4分")
                                     .arg(rng.bounded(1, 13))
                                     .arg(rng.bounded(1, 29))
                                     .arg(rng.bounded(24))
                                     .arg(rng.bounded(60))},
                       0});
    for (auto _ : state) {
        state.PauseTiming();
        QList<ListRow> rows = source;
        rows.detach();
        state.ResumeTiming();
        SortListByColumn(rows, 1, SortKeyKind::DateTime);
        benchmark::DoNotOptimize(rows.constData());
    }
}
BENCHMARK(sortPlayTimes)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
