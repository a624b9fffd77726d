#include "draws/number/ParticipantPool.h"

#include "platform/Gbk.h"
#include "platform/Random.h"
#include "platform/TextFile.h"

#include <QList>
#include <algorithm>

namespace {
// Random tries before the remaining allowed entries are counted. Rejection sampling and a pick among the
// allowed entries give the same distribution; the tries only spare the count in the usual case.
constexpr int kRandomTries = 64;
} // namespace

ParticipantPool ParticipantPool::readFile(const QString &path)
{
    return fromBytes(TextFile::readBytes(path));
}

ParticipantPool ParticipantPool::fromBytes(const QByteArray &bytes)
{
    const QByteArray text = TextFile::cutAtTerminator(bytes);
    // Phone numbers and generated codes are plain ASCII, which GBK leaves byte for byte: such a file
    // skips the converter, the slowest step of reading a million entries.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; });
    return ParticipantPool(TextFile::splitLines(ascii ? QString::fromLatin1(text) : Gbk::decode(text)));
}

const QString &ParticipantPool::randomEntry() const
{
    return entry(Random::uniform(size()));
}

bool ParticipantPool::isRefused(const QString &entry, const QString &winnersText)
{
    // An empty entry occurs in any text that is not empty.
    if (entry.isEmpty())
        return !winnersText.isEmpty();
    return winnersText.contains(entry, Qt::CaseSensitive);
}

std::optional<QString> ParticipantPool::pickWinner(const QString &winnersText,
                                                   const std::function<void(const QString &)> &onTry) const
{
    if (isEmpty())
        return std::nullopt;
    for (int i = 0; i < kRandomTries; ++i) {
        const QString &tried = randomEntry();
        if (onTry)
            onTry(tried);
        if (!isRefused(tried, winnersText))
            return tried;
    }
    QList<int> allowed;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (!isRefused(m_entries.at(i), winnersText))
            allowed.append(i);
    }
    if (allowed.isEmpty())
        return std::nullopt;
    const QString &chosen = m_entries.at(allowed.at(Random::uniform(static_cast<int>(allowed.size())) - 1));
    if (onTry)
        onTry(chosen);
    return chosen;
}
