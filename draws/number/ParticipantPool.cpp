#include "draws/number/ParticipantPool.h"

#include "platform/Gbk.h"
#include "platform/Random.h"
#include "platform/TextFile.h"

#include <QList>
#include <algorithm>
#include <cstring>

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
    // skips the converter and is cut into entries straight from its bytes, the fastest way through a
    // million entries.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii)
        return ParticipantPool(TextFile::splitLines(Gbk::decode(text)));

    QStringList entries;
    entries.reserve(std::count(text.cbegin(), text.cend(), '\n') + 1);
    const char *start = text.constData();
    const char *const end = start + text.size();
    for (const char *at = start; at < end;) {
        const auto *cr = static_cast<const char *>(std::memchr(at, '\r', end - at));
        if (!cr)
            break;
        if (cr + 1 < end && cr[1] == '\n') {
            entries.append(QString::fromLatin1(start, cr - start));
            start = cr + 2;
        }
        at = cr + 1;
    }
    // Text after the last CRLF is an entry; a final CRLF adds none.
    if (start < end)
        entries.append(QString::fromLatin1(start, end - start));
    return ParticipantPool(std::move(entries));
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
