#include "records/ListSort.h"

#include "formats/Gbk.h"
#include "records/TextKeyOrder.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr double kMomentEpsilon = 0.0000001;

// Length of the GB18030 character at p: one byte below 0x80, four for a lead byte followed by a digit,
// two otherwise.
int unitLength(const unsigned char *p, qsizetype left)
{
    if (p[0] < 0x80 || left < 2)
        return 1;
    if (p[1] >= 0x30 && p[1] <= 0x39 && left >= 4)
        return 4;
    return 2;
}

void appendBytes(QByteArray &buffer, const QString &text, bool caseSensitive)
{
    const qsizetype start = buffer.size();
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        for (const QChar c : text)
            buffer.append(static_cast<char>(c.unicode()));
    } else {
        buffer.append(Gbk::encode(text));
    }
    if (caseSensitive)
        return;
    auto *p = reinterpret_cast<unsigned char *>(buffer.data()) + start;
    const qsizetype n = buffer.size() - start;
    for (qsizetype i = 0; i < n;) {
        const int len = unitLength(p + i, n - i);
        if (len == 1 && p[i] >= 'A' && p[i] <= 'Z')
            p[i] = static_cast<unsigned char>(p[i] + ('a' - 'A'));
        i += len;
    }
}

QByteArray comparableBytes(const QString &text, bool caseSensitive)
{
    QByteArray bytes;
    appendBytes(bytes, text, caseSensitive);
    return bytes;
}

int compareBytes(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    const qsizetype n = std::min(aSize, bSize);
    if (n > 0) {
        const int c = std::memcmp(a, b, static_cast<size_t>(n));
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

// Counts of keys per group, with prefix sums in O(log n).
class CountTree
{
public:
    explicit CountTree(int size) : m_tree(static_cast<size_t>(size) + 1, 0) {}
    void add(int index)
    {
        for (int i = index + 1; i < static_cast<int>(m_tree.size()); i += i & -i)
            ++m_tree[static_cast<size_t>(i)];
    }
    // Number of keys in groups 0..index-1.
    int below(int index) const
    {
        int sum = 0;
        for (int i = index; i > 0; i -= i & -i)
            sum += m_tree[static_cast<size_t>(i)];
        return sum;
    }

private:
    std::vector<int> m_tree;
};

// The places 0..n-1 of the final order, with the k-th free one found and taken in O(log n).
class FreePlaces
{
public:
    explicit FreePlaces(int size) : m_tree(static_cast<size_t>(size) + 1, 0)
    {
        for (int i = 1; i <= size; ++i) {
            m_tree[static_cast<size_t>(i)] += 1;
            const int parent = i + (i & -i);
            if (parent <= size)
                m_tree[static_cast<size_t>(parent)] += m_tree[static_cast<size_t>(i)];
        }
        m_top = 1;
        while (m_top * 2 <= size)
            m_top *= 2;
    }
    // Takes the free place that has k free places before it and returns it.
    int take(int k)
    {
        int at = 0;
        for (int step = m_top; step > 0; step /= 2) {
            const int next = at + step;
            if (next < static_cast<int>(m_tree.size()) && m_tree[static_cast<size_t>(next)] <= k) {
                at = next;
                k -= m_tree[static_cast<size_t>(next)];
            }
        }
        // at is the number of places before the one taken (1-based index at + 1).
        for (int i = at + 1; i < static_cast<int>(m_tree.size()); i += i & -i)
            --m_tree[static_cast<size_t>(i)];
        return at;
    }

private:
    std::vector<int> m_tree;
    int m_top = 0;
};

// Group number of every key: keys that compare equal share a group, and groups rise with the keys.
template <typename Key, typename Compare>
std::vector<int> groupsOf(const std::vector<Key> &keys, Compare compare, int *groupCount)
{
    const int n = static_cast<int>(keys.size());
    std::vector<int> byKey(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byKey[static_cast<size_t>(i)] = i;
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return compare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]) < 0; });
    std::vector<int> group(static_cast<size_t>(n));
    int g = -1;
    for (int i = 0; i < n; ++i) {
        const int k = byKey[static_cast<size_t>(i)];
        // Neighbours that compare equal join one group; for moments this chains values that lie within
        // the tolerance of the one before, which the minute-resolution play times never do.
        if (i == 0 ||
            compare(keys[static_cast<size_t>(byKey[static_cast<size_t>(i - 1)])], keys[static_cast<size_t>(k)]) != 0)
            ++g;
        group[static_cast<size_t>(k)] = g;
    }
    *groupCount = g + 1;
    return group;
}

QList<int> insertionOrderOf(const std::vector<int> &group, int groupCount)
{
    const int n = static_cast<int>(group.size());
    // The sequence stays sorted as it grows, so the groups end up side by side in ascending order; only
    // the order inside a group of equal keys depends on the insertions: each key goes in at some offset
    // among the equal keys already there. Keys without an equal need none of this.
    std::vector<int> groupSize(static_cast<size_t>(groupCount), 0), groupStart(static_cast<size_t>(groupCount), 0);
    for (const int g : group)
        ++groupSize[static_cast<size_t>(g)];
    bool anyEqual = false;
    for (int g = 0, place = 0; g < groupCount; ++g) {
        groupStart[static_cast<size_t>(g)] = place;
        place += groupSize[static_cast<size_t>(g)];
        anyEqual = anyEqual || groupSize[static_cast<size_t>(g)] > 1;
    }
    QList<int> order(n);
    if (!anyEqual) {
        for (int i = 0; i < n; ++i)
            order[groupStart[static_cast<size_t>(group[static_cast<size_t>(i)])]] = i;
        return order;
    }

    // The offset among its equals at which each key goes in.
    std::vector<int> offset(static_cast<size_t>(n), 0);
    {
        CountTree counts(groupCount);
        std::vector<int> equalSoFar(static_cast<size_t>(groupCount), 0);
        for (int i = 0; i < n; ++i) {
            const int g = group[static_cast<size_t>(i)];
            const int size = i; // keys already in the sequence
            const int equal = equalSoFar[static_cast<size_t>(g)];
            if (equal > 0) {
                const int less = counts.below(g);
                int at = 0;
                if (less + equal == size) {
                    at = equal; // not less than the last key: to the end
                } else if (less == 0) {
                    at = 0; // not greater than the first key: to the front
                } else {
                    // Halve the range between the first and last position; positions [less, less + equal)
                    // hold equal keys, and the first probe among them decides: right after that one.
                    int lo = 0, hi = size - 1;
                    while (hi - lo > 1) {
                        const int mid = (lo + hi) / 2;
                        if (mid < less) {
                            lo = mid;
                        } else if (mid >= less + equal) {
                            hi = mid;
                        } else {
                            at = mid - less + 1;
                            break;
                        }
                    }
                }
                offset[static_cast<size_t>(i)] = at;
            }
            counts.add(g);
            ++equalSoFar[static_cast<size_t>(g)];
        }
    }

    // Then each group's own places, from its last key back: the last key stands where it went in; with it
    // taken out, the key before stands at its own offset among the places still free.
    std::vector<std::vector<int>> members(static_cast<size_t>(groupCount));
    for (int i = 0; i < n; ++i) {
        const int g = group[static_cast<size_t>(i)];
        if (groupSize[static_cast<size_t>(g)] == 1)
            order[groupStart[static_cast<size_t>(g)]] = i;
        else
            members[static_cast<size_t>(g)].push_back(i);
    }
    for (int g = 0; g < groupCount; ++g) {
        const std::vector<int> &m = members[static_cast<size_t>(g)];
        if (m.empty())
            continue;
        FreePlaces free(static_cast<int>(m.size()));
        for (int j = static_cast<int>(m.size()) - 1; j >= 0; --j)
            order[groupStart[static_cast<size_t>(g)] +
                  free.take(offset[static_cast<size_t>(m[static_cast<size_t>(j)])])] = m[static_cast<size_t>(j)];
    }
    return order;
}

} // namespace

namespace ListSort {

int compareText(const QString &a, const QString &b, bool caseSensitive)
{
    const QByteArray x = comparableBytes(a, caseSensitive), y = comparableBytes(b, caseSensitive);
    return compareBytes(x.constData(), x.size(), y.constData(), y.size());
}

double dateTimeValue(const QString &text)
{
    static const QDate origin(1899, 12, 30);
    // Hand-read "Y年M月D日[H时[M分[S秒]]]": play-time lists are long and a pattern engine per key is slow.
    const QString t = text.trimmed();
    static const QChar marks[] = {QChar(0x5E74), QChar(0x6708), QChar(0x65E5),
                                  QChar(0x65F6), QChar(0x5206), QChar(0x79D2)}; // 年 月 日 时 分 秒
    int parts[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    qsizetype i = 0;
    bool chinese = true;
    while (i < t.size() && count < 6) {
        int value = 0, digits = 0;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') && digits < 5) {
            value = value * 10 + (t[i].unicode() - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || i >= t.size() || t[i] != marks[count]) {
            chinese = false;
            break;
        }
        parts[count++] = value;
        ++i;
    }
    QDateTime moment;
    if (chinese && count >= 3 && i == t.size()) {
        const QDate date(parts[0], parts[1], parts[2]);
        const QTime time(parts[3], parts[4], parts[5]);
        if (date.isValid() && time.isValid())
            return static_cast<double>(origin.daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
    } else if (!chinese || count < 3) {
        moment = QDateTime::fromString(t, Qt::ISODate);
        if (moment.isValid())
            return static_cast<double>(origin.daysTo(moment.date())) +
                   moment.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return std::numeric_limits<double>::lowest();
}

int compareMoments(double a, double b)
{
    if (std::fabs(a - b) < kMomentEpsilon)
        return 0;
    return a < b ? -1 : 1;
}

QList<int> insertionOrder(const QStringList &keys, SortKeyKind kind, bool caseSensitive)
{
    if (kind == SortKeyKind::Text) {
        TextKeyOrder order(caseSensitive);
        order.add(keys);
        return order.insertionOrder();
    }
    std::vector<double> moments;
    moments.reserve(static_cast<size_t>(keys.size()));
    for (const QString &k : keys)
        moments.push_back(dateTimeValue(k));
    int groupCount = 0;
    const std::vector<int> group = groupsOf(moments, compareMoments, &groupCount);
    return insertionOrderOf(group, groupCount);
}

void appendComparableBytes(QByteArray &buffer, const QString &text, bool caseSensitive)
{
    appendBytes(buffer, text, caseSensitive);
}

QList<int> orderOfGroups(const std::vector<int> &group, int groupCount)
{
    return insertionOrderOf(group, groupCount);
}

void applyOrder(QList<ListRow> &rows, QList<int> order, bool ascending, int *currentRow)
{
    const qsizetype n = rows.size();
    if (order.size() != n)
        return;
    int current = currentRow ? *currentRow : -1;
    if (current >= n)
        current = -1;
    if (current >= 0 && rows[current].itemData == 0)
        rows[current].itemData = 1;
    if (!ascending)
        std::reverse(order.begin(), order.end());

    QList<ListRow> sorted;
    sorted.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int from = order.at(i);
        if (from == current && currentRow)
            *currentRow = static_cast<int>(i);
        sorted.append(std::move(rows[from]));
    }
    rows = std::move(sorted);
}

} // namespace ListSort

void SortListByColumn(QList<ListRow> &rows, int column, SortKeyKind kind, bool caseSensitive, bool ascending,
                      int *currentRow)
{
    QStringList keys;
    keys.reserve(rows.size());
    for (const ListRow &row : rows)
        keys.append(column >= 0 && column < row.cells.size() ? row.cells.at(column).trimmed() : QString());
    ListSort::applyOrder(rows, ListSort::insertionOrder(keys, kind, caseSensitive), ascending, currentRow);
}
