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

ParticipantPool::ParticipantPool(const QStringList &entries)
{
    // The entries joined by CRLF split back into themselves as long as none holds a CRLF.
    qsizetype total = 0;
    for (const QString &e : entries)
        total += e.size() + 2;
    m_text.reserve(total);
    m_starts.reserve(entries.size());
    m_lengths.reserve(entries.size());
    for (const QString &e : entries) {
        m_starts.push_back(m_text.size());
        m_lengths.push_back(static_cast<qint32>(e.size()));
        m_text += e;
    }
}

ParticipantPool ParticipantPool::fromText(QString text, bool crlfOnly)
{
    ParticipantPool pool;
    TextFile::LineSpans spans = TextFile::lineSpans(text, crlfOnly);
    pool.m_text = std::move(text);
    pool.m_starts = std::move(spans.starts);
    pool.m_lengths = std::move(spans.lengths);
    return pool;
}

ParticipantPool ParticipantPool::readFile(const QString &path)
{
    return fromBytes(TextFile::readBytes(path));
}

ParticipantPool ParticipantPool::fromBytes(const QByteArray &bytes)
{
    const QByteArray text = TextFile::cutAtTerminator(bytes);
    // Phone numbers and generated codes are plain ASCII, which GBK leaves byte for byte: such a file
    // skips the converter, the fastest way through millions of entries.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; });
    return fromText(ascii ? QString::fromLatin1(text) : Gbk::decode(text), true);
}

ParticipantPool ParticipantPool::readImportedFile(const QString &path)
{
    return fromImportedBytes(TextFile::readBytes(path));
}

ParticipantPool ParticipantPool::fromImportedBytes(const QByteArray &bytes)
{
    return fromText(TextFile::decodeForeign(bytes), false);
}

QStringView ParticipantPool::entryView(int index) const
{
    return QStringView(m_text).mid(m_starts.at(index - 1), m_lengths.at(index - 1));
}

QString ParticipantPool::entry(int index) const
{
    return entryView(index).toString();
}

QStringList ParticipantPool::entries() const
{
    QStringList out;
    out.reserve(size());
    for (int i = 1; i <= size(); ++i)
        out.append(entry(i));
    return out;
}

QString ParticipantPool::randomEntry() const
{
    return entry(Random::uniform(size()));
}

bool ParticipantPool::isRefused(QStringView entry, const QString &winnersText)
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
        const QString tried = randomEntry();
        if (onTry)
            onTry(tried);
        if (!isRefused(tried, winnersText))
            return tried;
    }
    std::vector<int> allowed;
    for (int i = 1; i <= size(); ++i) {
        if (!isRefused(entryView(i), winnersText))
            allowed.push_back(i);
    }
    if (allowed.empty())
        return std::nullopt;
    const QString chosen = entry(allowed.at(Random::uniform(static_cast<int>(allowed.size())) - 1));
    if (onTry)
        onTry(chosen);
    return chosen;
}
