/*
 * Forms numbered codes on demand from runs of a prefix, a first number and a count. Each run
 * starts at the index where the one before it ended, so at() can find a code's run by binary
 * search. Writing walks the same runs from a position the caller keeps between pieces.
 */
#include "draws/number/GeneratedNumbers.h"

#include "formats/Gbk.h"

#include <QIODevice>
#include <algorithm>

namespace {
constexpr qsizetype kChunkBytes = 1 << 20;
}

qint64 GeneratedNumbers::appendRun(const QString &prefix, qint64 first, qint64 last)
{
    if (last < first)
        return 0;
    // (last - first + 1) cannot overflow: both come from whole parts of typed numbers clamped by the caller.
    const qint64 wanted = last - first + 1;
    // Cuts the run at the room left: with 2147483640 codes held, a run of 10 adds 6.
    const qint64 added = std::min(wanted, maxCount - m_count);
    if (added <= 0)
        return 0;
    Run run;
    run.prefix = prefix;
    // Encoded once per run, so writing does not convert the prefix for every code.
    run.prefixBytes = Gbk::encode(prefix);
    run.first = first;
    run.count = added;
    run.startIndex = m_count;
    m_runs.append(run);
    m_count += added;
    return added;
}

void GeneratedNumbers::clear()
{
    m_runs.clear();
    m_count = 0;
}

QString GeneratedNumbers::at(qint64 index) const
{
    // Finds the first run starting after the index; the one before it is the candidate. With runs
    // starting at 0 and 100, index 100 gives the second. A negative index finds none, and one past
    // the end fails the count check below.
    auto it = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                               [](qint64 i, const Run &r) { return i < r.startIndex; });
    if (it == m_runs.cbegin())
        return {};
    const Run &run = *(it - 1);
    if (index - run.startIndex >= run.count)
        return {};
    return run.prefix + QString::number(run.first + (index - run.startIndex));
}

bool GeneratedNumbers::writeLines(QIODevice &device) const
{
    Position at;
    // Ends because each piece writes at least one code.
    while (!isEnd(at)) {
        if (!writeLines(device, at, kChunkBytes))
            return false;
    }
    return true;
}

bool GeneratedNumbers::writeLines(QIODevice &device, Position &at, qsizetype maxBytes) const
{
    QByteArray chunk;
    chunk.reserve(std::min<qsizetype>(maxBytes, kChunkBytes) + 256);
    char digits[24];
    qsizetype flushed = 0;
    while (at.run < m_runs.size()) {
        const Run &run = m_runs[at.run];
        for (; at.offset < run.count; ++at.offset) {
            chunk.append(run.prefixBytes);
            // The digits by hand: QByteArray::number allocates for every code.
            const qint64 value = run.first + at.offset;
            const bool negative = value < 0;
            // Negated as unsigned, since the lowest qint64 has no positive counterpart.
            quint64 magnitude = negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
            int n = 0;
            do {
                // Digits come out lowest first, so they are appended backwards: 120 is stored as
                // 0, 2, 1.
                digits[n++] = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude);
            if (negative)
                chunk.append('-');
            while (n)
                chunk.append(digits[--n]);
            chunk.append("\r\n", 2);
            if (chunk.size() >= kChunkBytes) {
                if (device.write(chunk) != chunk.size())
                    return false;
                flushed += chunk.size();
                chunk.clear();
            }
            if (flushed + chunk.size() >= maxBytes) {
                // The return skips the loop's own step, so the position is moved past the code
                // just added, and on to the next run after a run's last code. Otherwise the next
                // piece would repeat it.
                ++at.offset;
                if (at.offset == run.count) {
                    ++at.run;
                    at.offset = 0;
                }
                return device.write(chunk) == chunk.size();
            }
        }
        ++at.run;
        at.offset = 0;
    }
    return device.write(chunk) == chunk.size();
}
