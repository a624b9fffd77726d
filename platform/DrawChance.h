#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The chance of a re-checkable draw: every choice follows from the draw's seed and the number of the
// choice alone, so anyone holding the seed and the participant list can draw the same winners again.
//
// Choice (winner w, attempt a) among n candidates: the SHA-256 of seed ‖ w ‖ a ‖ block (each number four
// bytes, big-endian; block 0, 1, … as needed) is read as four 64-bit big-endian words in turn, and the first
// word below the largest multiple of n that fits in 2^64 gives the candidate word mod n. Words at or above
// that multiple are skipped, so every candidate is equally likely (no modulo bias).
class DrawChance
{
public:
    DrawChance() = default;
    explicit DrawChance(const QByteArray &seed) : m_seed(seed) {}

    const QByteArray &seed() const { return m_seed; }
    bool isValid() const { return !m_seed.isEmpty(); }

    // 1..n (n < 1 gives 1).
    int index(std::uint32_t winner, std::uint32_t attempt, int n) const;

    // Lower-case hexadecimal SHA-256 of the bytes.
    static QString sha256Hex(const QByteArray &bytes);

private:
    QByteArray m_seed;
};
