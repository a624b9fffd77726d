/*
 * Holds saved winners as packed columns and works out their order by number. Rows come in through
 * append(), which adds number and claimant bytes to shared buffers and turns the four repeating
 * columns into dictionary indexes; cell() turns them back into texts. A row's index ties the
 * columns together, so each append must add one entry to every column vector. orderByNumber()
 * sorts small keys and returns an order, leaving the stored rows where they are.
 */
#include "records/PastWinnersRows.h"

#include "formats/Gbk.h"
#include "platform/Clock.h"
#include "records/ListSort.h"

#include <algorithm>
#include <cstring>

namespace {

// ASCII bytes are the same in UTF-8 and GBK, so a number that passes here can sort by its stored
// bytes. An empty text passes too.
bool isAscii(std::string_view s)
{
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isBlank(char c)
{
    // The blanks QString::trimmed() removes, as far as ASCII has them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QString textOf(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A key's first 16 bytes as two big-endian numbers (zero-padded): a phone number compares whole
// without touching the rows.
#pragma pack(push, 4)
struct SortKey
{
    // head covers bytes 0 to 7 and tail bytes 8 to 15; size is the whole key length, even beyond
    // 16, and row leads back to the stored row when the full key is needed.
    quint64 head;
    quint64 tail;
    quint32 size;
    quint32 row;
};
#pragma pack(pop)

// Bytes past the end count as zero: "12345678901" read from 8 gives '9', '0', '1' and five zeros,
// 0x3930310000000000. The first byte is the most significant, so comparing the numbers compares
// the bytes in order.
quint64 bigEndian(std::string_view key, size_t from)
{
    quint64 v = 0;
    for (size_t i = from; i < from + 8; ++i)
        v = (v << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return v;
}

// Bytes compare as unsigned, and a text that is a prefix of the other comes first. memcmp is
// skipped for an empty side, whose pointer may be null.
int compareBytes(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

quint32 PastWinnersRows::Dictionary::indexOf(std::string_view text, const std::function<QString()> &makeText)
{
    // Neighbouring records often repeat a value, so the previous text is tried before the hash
    // lookup.
    if (m_hasLast && text == m_last)
        return m_lastIndex;
    auto it = m_index.find(text);
    quint32 index;
    if (it != m_index.end()) {
        index = it->second;
    } else {
        // The new index is the text's position in m_texts, so entries must never be removed or
        // reordered: the rows hold these indexes. makeText runs only here, once per distinct text.
        index = static_cast<quint32>(m_texts.size());
        m_texts.append(makeText());
        m_index.emplace(std::string(text), index);
    }
    m_last.assign(text);
    m_lastIndex = index;
    m_hasLast = true;
    return index;
}

// Only a hint to avoid regrowth: 11 bytes per number is an estimate, and longer numbers still fit.
void PastWinnersRows::reserve(qsizetype rows)
{
    const auto n = static_cast<size_t>(rows);
    m_numbers.reserve(n * 11);
    m_numberEnds.reserve(n);
    m_claimantEnds.reserve(n);
    m_classes.reserve(n);
    m_names.reserve(n);
    m_claimedFlags.reserve(n);
    m_dates.reserve(n);
}

void PastWinnersRows::append(std::string_view number, std::string_view prizeClass, std::string_view prizeName,
                             std::string_view claimed, std::string_view claimant, std::string_view rawDate,
                             const DateReader &dateOf)
{
    // Taken before m_classes grows, because size() is the length of that vector.
    const auto row = static_cast<quint32>(m_classes.size());
    m_numbers.append(number);
    m_numberEnds.push_back(static_cast<quint32>(m_numbers.size()));
    m_claimants.append(claimant);
    m_claimantEnds.push_back(static_cast<quint32>(m_claimants.size()));
    m_classes.push_back(m_classTexts.indexOf(prizeClass, [&] { return textOf(prizeClass); }));
    m_names.push_back(m_nameTexts.indexOf(prizeName, [&] { return textOf(prizeName); }));
    m_claimedFlags.push_back(m_claimedTexts.indexOf(claimed, [&] { return textOf(claimed); }));
    m_dates.push_back(m_dateTexts.indexOf(rawDate, [&] { return Clock::dateTimeText(dateOf(rawDate)); }));
    if (!isAscii(number))
        m_wideKeys.emplace(row, Gbk::encode(textOf(number).trimmed()).toStdString());
}

// A row's bytes run from the previous row's end to its own: after "123" and "45" the ends are 3
// and 5, so row 1 is bytes 3 and 4. The row must exist, and the next append may invalidate the
// view.
std::string_view PastWinnersRows::number(qsizetype row) const
{
    const quint32 begin = row == 0 ? 0 : m_numberEnds[static_cast<size_t>(row - 1)];
    return std::string_view(m_numbers).substr(begin, m_numberEnds[static_cast<size_t>(row)] - begin);
}

std::string_view PastWinnersRows::claimant(qsizetype row) const
{
    const quint32 begin = row == 0 ? 0 : m_claimantEnds[static_cast<size_t>(row - 1)];
    return std::string_view(m_claimants).substr(begin, m_claimantEnds[static_cast<size_t>(row)] - begin);
}

// A wide key was trimmed and encoded in append(); other numbers are trimmed here by narrowing the
// view, without a copy.
std::string_view PastWinnersRows::key(qsizetype row) const
{
    if (!m_wideKeys.empty()) {
        const auto it = m_wideKeys.find(static_cast<quint32>(row));
        if (it != m_wideKeys.end())
            return it->second;
    }
    std::string_view s = number(row);
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

QString PastWinnersRows::cell(qsizetype row, int column) const
{
    if (row < 0 || row >= size())
        return {};
    const auto r = static_cast<size_t>(row);
    switch (column) {
    case NumberColumn: return textOf(number(row));
    case ClassColumn: return m_classTexts.text(m_classes[r]);
    case NameColumn: return m_nameTexts.text(m_names[r]);
    case ClaimedColumn: return m_claimedTexts.text(m_claimedFlags[r]);
    case ClaimantColumn: return textOf(claimant(row));
    case DateColumn: return m_dateTexts.text(m_dates[r]);
    default: return {};
    }
}

QStringList PastWinnersRows::cells(qsizetype row) const
{
    if (row < 0 || row >= size())
        return {};
    QStringList out;
    out.reserve(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        out.append(cell(row, c));
    return out;
}

// Blanks count here, unlike in key(). For two ASCII texts the lengths must match and letters fold
// by hand, so "A12" equals "a12" without building a QString; anything else goes through Qt's
// comparison.
bool PastWinnersRows::numberEquals(qsizetype row, const QString &text) const
{
    const std::string_view n = number(row);
    bool asciiText = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            asciiText = false;
            break;
        }
    }
    if (asciiText && isAscii(n)) {
        if (static_cast<qsizetype>(n.size()) != text.size())
            return false;
        for (size_t i = 0; i < n.size(); ++i) {
            char a = n[i], b = static_cast<char>(text[static_cast<qsizetype>(i)].unicode());
            if (a >= 'A' && a <= 'Z')
                a = static_cast<char>(a + ('a' - 'A'));
            if (b >= 'A' && b <= 'Z')
                b = static_cast<char>(b + ('a' - 'A'));
            if (a != b)
                return false;
        }
        return true;
    }
    return textOf(n).compare(text, Qt::CaseInsensitive) == 0;
}

std::vector<quint32> PastWinnersRows::orderByNumber() const
{
    const qsizetype n = size();
    std::vector<int> group(static_cast<size_t>(n));
    int groups = 0;
    {
        // This block ends before the order is computed, so the key array is freed first.
        std::vector<SortKey> keys(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i) {
            const std::string_view k = key(i);
            keys[static_cast<size_t>(i)] =
                SortKey{bigEndian(k, 0), bigEndian(k, 8), static_cast<quint32>(k.size()), static_cast<quint32>(i)};
        }
        const auto compare = [this](const SortKey &a, const SortKey &b) {
            if (a.head != b.head)
                return a.head < b.head ? -1 : 1;
            if (a.tail != b.tail)
                return a.tail < b.tail ? -1 : 1;
            // Equal first 16 bytes, zeros standing in for missing ones: when either key ends within them,
            // the shorter is a prefix of the longer and comes first.
            if (a.size <= 16 || b.size <= 16)
                return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
            return compareBytes(key(a.row), key(b.row));
        };
        // std::sort may leave equal keys in any order; that does no harm, since only their shared
        // group number is used afterwards.
        std::sort(keys.begin(), keys.end(), [&](const SortKey &a, const SortKey &b) { return compare(a, b) < 0; });
        // Numbers the groups from 0 in ascending order, stored by row: "5", "3", "5" gives group
        // {1, 0, 1} and groups = 2. orderOfGroups() then settles the places of equal numbers.
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i == 0 || compare(keys[i - 1], keys[i]) != 0)
                ++groups;
            group[keys[i].row] = groups - 1;
        }
    }
    const QList<int> order = ListSort::orderOfGroups(group, groups);
    return std::vector<quint32>(order.cbegin(), order.cend());
}
