// Saving the winners of a long run at the close: 10,000 rows into a database that already holds earlier
// runs. Budget: 0.5 s.
#include "platform/Dialogs.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class NoDialogs : public DialogResponder
{
public:
    MessageAnswer answerMessage(const MessageRequest &) override { return MessageAnswer::Ok; }
    QStringList answerFile(const FileRequest &) override { return {}; }
};

void fillList(WinnersList &list, int rows)
{
    for (int i = 0; i < rows; ++i)
        list.appendWinnerRow(QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("转盘奖"),
                             QStringLiteral("豪华电饭煲一台%1").arg(i % 7));
}

void SaveTenThousandWinners(benchmark::State &state)
{
    NoDialogs dialogs;
    Dialogs::setResponder(&dialogs);
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        WinnersList list; // no journal: the journal's cost is measured on its own
        fillList(list, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        if (!WinnersDatabase::saveWinnersAtExit(nullptr, list, dir.path()))
            state.SkipWithError("save failed");
    }
    Dialogs::setResponder(nullptr);
}

} // namespace

BENCHMARK(SaveTenThousandWinners)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
