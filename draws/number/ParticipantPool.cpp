/*
 * Keeps a participant list as one block of text plus a start and a length for each entry, and
 * draws winners from it. The block is either the raw ASCII bytes of the file or decoded text, and
 * entries become strings of their own only when asked for. Both pickWinner forms go through pick,
 * which differs only in where its index comes from. Entry numbers run from 1, so each lookup
 * subtracts one.
 */
#include "draws/number/ParticipantPool.h"

#include "formats/Gbk.h"
#include "platform/Random.h"
#include "formats/TextFile.h"

#include <QSet>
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
        // The start is taken before the text is appended: "ab" and "c" give the block "abc" with
        // starts 0 and 2 and lengths 2 and 1.
        m_starts.push_back(m_text.size());
        m_lengths.push_back(static_cast<qint32>(e.size()));
        m_text += e;
    }
}

ParticipantPool ParticipantPool::fromFileBytes(const QByteArray &bytes, bool imported)
{
    // The text ends at the first zero byte or 0x1A; the bytes are not copied for that.
    QByteArrayView text(bytes.constData(), TextFile::textLength(bytes));
    // The UTF-8 byte order mark has to go before the ASCII test, since its bytes are above 0x7F
    // and would send a plain list down the decoding path.
    if (imported && text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; });
    ParticipantPool pool;
    TextFile::LineSpans spans;
    if (ascii) {
        // Plain ASCII reads the same as GBK and as UTF-8.
        spans = TextFile::lineSpans(text, !imported);
        // The spans count from the start of the view, while m_ascii holds the whole file. After a
        // skipped mark the offset is 3, so a line found at 0 is stored as 3.
        const qsizetype offset = text.data() - bytes.constData();
        pool.m_ascii = bytes;
        if (offset)
            for (qsizetype &start : spans.starts)
                start += offset;
    } else {
        pool.m_text = imported ? TextFile::decodeForeign(bytes) : Gbk::decode(text.toByteArray());
        spans = TextFile::lineSpans(QStringView(pool.m_text), !imported);
    }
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
    return fromFileBytes(bytes, false);
}

ParticipantPool ParticipantPool::readImportedFile(const QString &path)
{
    return fromImportedBytes(TextFile::readBytes(path));
}

ParticipantPool ParticipantPool::fromImportedBytes(const QByteArray &bytes)
{
    return fromFileBytes(bytes, true);
}

QString ParticipantPool::entry(int index) const
{
    const qsizetype start = m_starts.at(index - 1);
    const qsizetype length = m_lengths.at(index - 1);
    // Bytes below 0x80 are one character each in Latin-1, so the byte spans serve as character
    // spans.
    if (m_text.isEmpty() && !m_ascii.isEmpty())
        return QString::fromLatin1(m_ascii.constData() + start, length);
    return m_text.mid(start, length);
}

// Applies the rule of isRefused to a stored entry without building a string for it, which matters
// when pick or hasAllowed goes through a long list. Keep the two in step.
bool ParticipantPool::isRefusedAt(int index, const QString &winnersText) const
{
    const qsizetype start = m_starts.at(index - 1);
    const qsizetype length = m_lengths.at(index - 1);
    // A blank entry can be drawn only while there is no winners text. The search cannot decide
    // this, because an empty text is found even in an empty one.
    if (length == 0)
        return !winnersText.isEmpty();
    if (m_text.isEmpty() && !m_ascii.isEmpty())
        return winnersText.contains(QLatin1String(m_ascii.constData() + start, length), Qt::CaseSensitive);
    return winnersText.contains(QStringView(m_text).mid(start, length), Qt::CaseSensitive);
}

ParticipantPool ParticipantPool::without(const std::function<bool(const QString &)> &excluded, int *removed,
                                         QStringList *excludedFound) const
{
    // The text block is implicitly shared, not copied; only the spans are thinned out. Entries of
    // the result may therefore have gaps between them in the block.
    ParticipantPool out;
    out.m_ascii = m_ascii;
    out.m_text = m_text;
    out.m_starts.reserve(m_starts.size());
    out.m_lengths.reserve(m_lengths.size());
    QSet<QString> found;
    int left = 0;
    for (int i = 1; i <= size(); ++i) {
        const QString text = entry(i);
        if (excluded(text)) {
            ++left;
            // Each excluded row counts in removed, but its text is listed once, in order of first
            // appearance: excluding A from A, B, A gives removed 2 and the list A. Texts already
            // in excludedFound stay there.
            if (excludedFound && !found.contains(text)) {
                found.insert(text);
                excludedFound->append(text);
            }
            continue;
        }
        out.m_starts.push_back(m_starts[static_cast<size_t>(i - 1)]);
        out.m_lengths.push_back(m_lengths[static_cast<size_t>(i - 1)]);
    }
    if (removed)
        *removed = left;
    return out;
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
    // Takes no account of earlier winners, and the pool must hold at least one entry.
    return entry(Random::uniform(size()));
}

bool ParticipantPool::isRefused(const QString &entry, const QString &winnersText)
{
    // An empty entry occurs in any text that is not empty.
    if (entry.isEmpty())
        return !winnersText.isEmpty();
    return winnersText.contains(entry, Qt::CaseSensitive);
}

bool ParticipantPool::hasAllowed(const QString &winnersText) const
{
    for (int i = 1; i <= size(); ++i) {
        if (!isRefusedAt(i, winnersText))
            return true;
    }
    return false;
}

std::optional<QString> ParticipantPool::pickWinner(const QString &winnersText,
                                                   const std::function<void(const QString &)> &onTry) const
{
    // The attempt number is ignored here, as each call draws afresh.
    return pick(
        winnersText, [](int, int n) { return Random::uniform(n); }, onTry);
}

std::optional<QString> ParticipantPool::pickWinner(const QString &winnersText, const DrawChance &chance,
                                                   std::uint32_t winner,
                                                   const std::function<void(const QString &)> &onTry) const
{
    // Each try passes its own attempt number along with the winner's, so a refused try is followed
    // by a different request to chance.
    return pick(
        winnersText, [&](int attempt, int n) { return chance.index(winner, static_cast<std::uint32_t>(attempt), n); },
        onTry);
}

// Tries up to 64 random rows, then falls back to choosing among the rows still allowed. An entry
// listed twice has two rows and so twice the chance. choose gets the attempt number and a count n,
// and must return 1 to n.
std::optional<QString> ParticipantPool::pick(const QString &winnersText, const std::function<int(int, int)> &choose,
                                             const std::function<void(const QString &)> &onTry) const
{
    if (isEmpty())
        return std::nullopt;
    for (int i = 0; i < kRandomTries; ++i) {
        const int index = choose(i, size());
        // Reports the try before testing it, so onTry also sees refused entries; when a winner is
        // returned, it was the last one reported.
        if (onTry)
            onTry(entry(index));
        if (!isRefusedAt(index, winnersText))
            return entry(index);
    }
    std::vector<int> allowed;
    for (int i = 1; i <= size(); ++i) {
        if (!isRefusedAt(i, winnersText))
            allowed.push_back(i);
    }
    // Reached only after the full count, so nullopt here means that no entry is left to win, not
    // that the tries were unlucky.
    if (allowed.empty())
        return std::nullopt;
    // The tries used attempts 0 to 63, so this choice takes 64 and repeats none of them. It picks
    // a place in allowed, which in turn holds the entry's number.
    const QString chosen = entry(allowed.at(choose(kRandomTries, static_cast<int>(allowed.size())) - 1));
    if (onTry)
        onTry(chosen);
    return chosen;
}
