// The poker screen on a projector: frame times with both pointers turning and the power bar sweeping; and the end
// of a large activity: ranking 100,000 registrations and handing out the prizes into the winners list.
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "draws/poker/PokerDrawScreen.h"
#include "draws/poker/PokerPanel.h"
#include "draws/poker/PokerRanking.h"
#include "draws/poker/PokerRules.h"
#include "records/WinnersList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

struct Fixture
{
    explicit Fixture(QSize size)
    {
        state = std::make_unique<AppState>(dir.path(), size);
        state->setDrawScreenSize(size);
        panel = std::make_unique<PokerPanel>(*state);
        screen = new PokerDrawScreen(*state, panel.get(), &winners);
        screen->show();
        QApplication::processEvents();
    }
    ~Fixture()
    {
        screen->close();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    std::unique_ptr<PokerPanel> panel;
    WinnersList winners;
    PokerDrawScreen *screen = nullptr;
};

// One frame: the bar's 10 ms ticks that fall in the frame, the stage advanced by a frame's time (both pointers
// turning at their spin speeds), and the screen repainting what changed.
void BM_PokerFramePointersAndBar(benchmark::State &st)
{
    Fixture f(QSize(int(st.range(0)), int(st.range(1))));
    AnimationStage *stage = f.screen->stage();
    stage->setAutoStep(false);
    f.screen->charge();
    f.screen->powerTimer()->stop(); // ticked by hand below, as many as fall in each frame
    stage->startRotation(f.screen->rankPointer(), PokerRules::kRankStep, PokerRules::kRankIntervalMs);
    stage->startRotation(f.screen->suitPointer(), PokerRules::kSuitStep, PokerRules::kSuitIntervalMs);
    double worstMs = 0, totalMs = 0;
    int barMs = 0;
    QElapsedTimer t;
    for (auto _ : st) {
        t.start();
        barMs += AnimationStage::kFramePeriodMs;
        for (; barMs >= PowerBar::kTickMs; barMs -= PowerBar::kTickMs)
            f.screen->onPowerTick();
        stage->model().step(AnimationStage::kFramePeriodMs);
        stage->update(stage->model().takeDirtyRegion());
        stage->repaint();
        f.screen->repaint();
        const double ms = t.nsecsElapsed() / 1e6;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
    }
    st.counters["worst_ms"] = worstMs;
    st.counters["mean_ms"] = totalMs / double(st.iterations());
    st.counters["frames_per_s"] = benchmark::Counter(double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PokerFramePointersAndBar)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// 100,000 registrations into the screen's ranking list (with its list view attached), then the prizes handed
// out best first and appended to the winners list. range(0): each prize's quantity.
void BM_PokerRankAndAward(benchmark::State &st)
{
    const double quantity = double(st.range(0));
    for (auto _ : st) {
        PokerRankingModel ranking;
        QTreeView view;
        view.setModel(&ranking);
        WinnersList winners;
        quint32 seed = 12345;
        for (int i = 0; i < 100000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            ranking.add(PokerCard::fromIndex(int((seed >> 8) % 52)),
                        QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        const auto awards = ranking.ranking().awards(quantity, quantity, quantity);
        static const QString names[] = {QStringLiteral("一等奖品"), QStringLiteral("二等奖品"),
                                        QStringLiteral("三等奖品")};
        for (const auto &award : awards)
            winners.appendWinnerRow(award.phone, QStringLiteral("扑克奖"), names[award.prize - 1]);
        benchmark::DoNotOptimize(winners.count());
    }
}
BENCHMARK(BM_PokerRankAndAward)->Arg(2)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
