#include "platform/Random.h"

#include <QDateTime>
#include <algorithm>
#include <optional>
#include <random>

namespace {
std::mt19937 &engine()
{
    static std::mt19937 e(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));
    return e;
}
std::optional<std::uint32_t> g_fixedSeed;
QList<int> g_script;
} // namespace

int Random::uniform(int n)
{
    if (n < 1)
        n = 1;
    if (!g_script.isEmpty())
        return std::clamp(g_script.takeFirst(), 1, n);
    std::uniform_int_distribution<int> dist(1, n);
    return dist(engine());
}

void Random::seed(std::uint32_t seed)
{
    engine().seed(seed);
}

void Random::seedFromClock()
{
    if (g_fixedSeed)
        engine().seed(*g_fixedSeed);
    else
        engine().seed(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

void Random::fixSeed(std::uint32_t seed)
{
    g_fixedSeed = seed;
    engine().seed(seed);
}

void Random::script(const QList<int> &values)
{
    g_script = values;
}

void Random::reset()
{
    g_fixedSeed.reset();
    g_script.clear();
}
