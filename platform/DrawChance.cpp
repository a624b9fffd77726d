/*
 * Derives a repeatable number from 1 to n by hashing the seed with the numbers of the choice.
 * Nothing is remembered between calls, so their order does not matter.
 */
#include "platform/DrawChance.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace {
void appendBigEndian(QByteArray &bytes, std::uint32_t value)
{
    char out[4];
    qToBigEndian(value, out);
    bytes.append(out, 4);
}
} // namespace

int DrawChance::index(std::uint32_t winner, std::uint32_t attempt, int n) const
{
    if (n <= 1)
        return 1;
    const std::uint64_t range = static_cast<std::uint64_t>(n);
    // 2^64 mod n, computed without overflowing: the words from 2^64 - that remainder on are skipped.
    const std::uint64_t skipped = (std::uint64_t(0) - range) % range;
    // For n = 10, 2^64 mod 10 is 6, so the top six values are skipped. A power of two skips none.
    const std::uint64_t limit = std::uint64_t(0) - skipped; // 0 stands for 2^64 when nothing is skipped
    QByteArray input = m_seed;
    appendBigEndian(input, winner);
    appendBigEndian(input, attempt);
    const qsizetype blockAt = input.size();
    appendBigEndian(input, 0);
    for (std::uint32_t block = 0;; ++block) {
        // Only the last four bytes change from block to block; a new block is needed when all four
        // words were skipped.
        qToBigEndian(block, input.data() + blockAt);
        const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
        for (int word = 0; word < 4; ++word) {
            const std::uint64_t value = qFromBigEndian<std::uint64_t>(digest.constData() + word * 8);
            if (skipped == 0 || value < limit)
                return static_cast<int>(value % range) + 1;
        }
    }
}

QString DrawChance::sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
