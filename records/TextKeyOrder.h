#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <vector>

// The insertion order of text keys (the order SortListByColumn gives them), built from keys added in
// portions. A long list that loads in slices packs and orders each slice's keys as it arrives, so the
// sort at the end only numbers the groups of equal keys and places the rows: the window stays
// responsive while a large table loads.
class TextKeyOrder
{
public:
    explicit TextKeyOrder(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

    // The keys of the next rows, already trimmed, in row order.
    void add(const QStringList &keys);
    qsizetype size() const { return static_cast<qsizetype>(m_keys.size()); }
    // Element i is the index of the key that stands at position i.
    QList<int> insertionOrder() const;

private:
    // A key's first 16 comparable bytes as two big-endian numbers (zero-padded), so that keys as short
    // as a phone number compare without touching the byte buffer.
    struct Key
    {
        quint64 head = 0;
        quint64 tail = 0;
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    int compare(const Key &a, const Key &b) const;

    bool m_caseSensitive;
    QByteArray m_bytes;
    std::vector<Key> m_keys;
    std::vector<int> m_ascending; // key indices, in ascending key order
};
