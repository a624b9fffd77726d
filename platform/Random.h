#pragma once
#include <QByteArray>
#include <QList>
#include <cstdint>

// The one random generator of the system: uniform whole numbers from 1 to N.
// Draw screens seed it from the clock when they open; tests fix the seed or script the values.
class Random
{
public:
    // Uniform over 1..n inclusive; n < 1 gives 1.
    static int uniform(int n);

    static void seed(std::uint32_t seed);
    // Seeds from the clock, unless a test has fixed the seed.
    static void seedFromClock();

    // Tests: seedFromClock() reseeds with this value from now on.
    static void fixSeed(std::uint32_t seed);
    // Tests: the next calls of uniform() return these values first (each clamped into 1..n).
    static void script(const QList<int> &values);
    // The seed of a re-checkable draw: 32 bytes from the system's secure generator, never from the clock,
    // so nobody can foresee the winners from the time the draw starts.
    static QByteArray drawSeed();
    // Tests: drawSeed() returns these bytes from now on.
    static void fixDrawSeed(const QByteArray &seed);

    // Back to normal: no fixed seed, no script.
    static void reset();
};
