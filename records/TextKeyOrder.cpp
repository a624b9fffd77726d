#include "records/TextKeyOrder.h"

#include "records/ListSort.h"

#include <algorithm>
#include <cstring>

namespace {

quint64 bigEndianPrefix(const unsigned char *p, qsizetype n)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | (i < n ? p[i] : 0u);
    return v;
}

} // namespace

int TextKeyOrder::compare(const Key &a, const Key &b) const
{
    if (a.head != b.head)
        return a.head < b.head ? -1 : 1;
    if (a.tail != b.tail)
        return a.tail < b.tail ? -1 : 1;
    // Equal first 16 bytes, zero bytes standing in for missing ones: when either key ends within them, the
    // shorter is a prefix of the longer and comes first, as in a comparison of the whole bytes.
    if (a.size <= 16 || b.size <= 16)
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    const qsizetype n = std::min(a.size, b.size) - 16;
    const int c =
        std::memcmp(m_bytes.constData() + a.offset + 16, m_bytes.constData() + b.offset + 16, static_cast<size_t>(n));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

void TextKeyOrder::add(const QStringList &keys)
{
    const size_t first = m_keys.size();
    m_keys.resize(first + static_cast<size_t>(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Key &key = m_keys[first + static_cast<size_t>(i)];
        key.offset = m_bytes.size();
        ListSort::appendComparableBytes(m_bytes, keys[i], m_caseSensitive);
        key.size = m_bytes.size() - key.offset;
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData()) + key.offset;
        key.head = bigEndianPrefix(p, key.size);
        key.tail = key.size > 8 ? bigEndianPrefix(p + 8, key.size - 8) : 0;
    }
    // The new keys are ordered among themselves, then merged into the keys ordered before.
    const auto less = [this](int a, int b) {
        return compare(m_keys[static_cast<size_t>(a)], m_keys[static_cast<size_t>(b)]) < 0;
    };
    const auto middle = static_cast<std::ptrdiff_t>(m_ascending.size());
    for (size_t i = first; i < m_keys.size(); ++i)
        m_ascending.push_back(static_cast<int>(i));
    std::sort(m_ascending.begin() + middle, m_ascending.end(), less);
    std::inplace_merge(m_ascending.begin(), m_ascending.begin() + middle, m_ascending.end(), less);
}

QList<int> TextKeyOrder::insertionOrder() const
{
    std::vector<int> group(m_keys.size());
    int g = -1;
    for (size_t i = 0; i < m_ascending.size(); ++i) {
        const int k = m_ascending[i];
        if (i == 0 || compare(m_keys[static_cast<size_t>(m_ascending[i - 1])], m_keys[static_cast<size_t>(k)]) != 0)
            ++g;
        group[static_cast<size_t>(k)] = g;
    }
    return ListSort::orderOfGroups(group, g + 1);
}
