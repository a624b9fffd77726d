// What drawing the prize names onto the wheel adds to opening the wheel screen: the labelled picture
// (the picture decoded, the named sectors restored from the plain face and lettered) against the picture
// alone, which the screen decodes in any case. added_ms is the difference of the two means.
#include "draws/wheel/WheelPrizeLabels.h"

#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

const QStringList kNames = {
    "55英寸超高清智能电视", "豪华电饭煲", "精美茶具一套", "晴雨伞", "保温杯", "Tea Set", "护眼台灯", "购物卡100元"};

void labelledWheel(benchmark::State &state)
{
    const int type = static_cast<int>(state.range(0));
    WheelPrizeLabels::paint(type, kNames); // fonts and resources warmed once, as the console has them
    double plainMs = 0, labelledMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QImage plain(QStringLiteral(":/pictures/wheel/wheel%1.png").arg(type));
        benchmark::DoNotOptimize(plain.constBits());
        plainMs += t.nsecsElapsed() / 1e6;
        t.restart();
        const QImage labelled = WheelPrizeLabels::paint(type, kNames);
        benchmark::DoNotOptimize(labelled.constBits());
        labelledMs += t.nsecsElapsed() / 1e6;
        ++rounds;
    }
    state.counters["plain_ms"] = plainMs / rounds;
    state.counters["labelled_ms"] = labelledMs / rounds;
    state.counters["added_ms"] = (labelledMs - plainMs) / rounds;
}
BENCHMARK(labelledWheel)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
