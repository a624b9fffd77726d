/*
 * Supplies numbers from one engine shared by the whole program, and separate seed bytes from the
 * system's generator. Scripted values and fixed seeds are global state that takes precedence until
 * reset() clears it.
 */
#include "platform/Random.h"

#include <QDateTime>
#include <QRandomGenerator>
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
QByteArray g_fixedDrawSeed;
constexpr int kDrawSeedBytes = 32;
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

QByteArray Random::drawSeed()
{
    if (!g_fixedDrawSeed.isEmpty())
        return g_fixedDrawSeed;
    QByteArray seed(kDrawSeedBytes, Qt::Uninitialized);
    // Filled as eight 32-bit words, so the length must stay a multiple of 4.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(seed.data()),
                                         reinterpret_cast<quint32 *>(seed.data() + seed.size()));
    return seed;
}

void Random::fixDrawSeed(const QByteArray &seed)
{
    g_fixedDrawSeed = seed;
}

// The engine is not reseeded: it continues its sequence until the next seeding.
void Random::reset()
{
    g_fixedDrawSeed.clear();
    g_fixedSeed.reset();
    g_script.clear();
}
