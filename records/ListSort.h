#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// Sorting of report-style lists by one column, shared by the past winners window (numbers as text) and
// the voice playlist (play times as moments).
//
// The order is the one a binary-insertion sort builds row by row: a key not less than the last key goes
// to the end, a key not greater than the first goes to the front, any other key goes right after the
// first probed key it equals, or between its neighbours. Rows with equal keys therefore keep the order
// those rules give them and no other tie-break applies. The order is computed in O(n log n) from the
// counts of smaller and equal keys seen so far, which decide every probe of the insertion.

enum class SortKeyKind { Text, DateTime };

// One list row: its cell texts and its item data value.
struct ListRow
{
    QStringList cells;
    qint64 itemData = 0;
};

namespace ListSort {

// Byte-wise comparison of the GBK bytes of two texts (negative, 0, positive). A two-byte character is
// one unit: without case sensitivity only single-byte letters fold, never the second byte of a Chinese
// character.
int compareText(const QString &a, const QString &b, bool caseSensitive);

// A text read as a moment, in days since 1899-12-30 with the time of day as the fraction. Reads the
// date texts of this system ("2010年12月30日", "2010年12月30日9时5分", "…9时5分7秒") and ISO dates; a
// text that is no date reads as the earliest moment.
double dateTimeValue(const QString &text);
// Two moments within 0.0000001 day of each other are equal.
int compareMoments(double a, double b);

// The ascending order of the keys (already trimmed): element i is the index of the key that stands at
// position i.
QList<int> insertionOrder(const QStringList &keys, SortKeyKind kind, bool caseSensitive);

// Appends the bytes a text key compares by: its GBK bytes, single-byte capitals lowered when case does
// not count.
void appendComparableBytes(QByteArray &buffer, const QString &text, bool caseSensitive);
// The ascending order from every key's group: keys that compare equal share a group, and the groups
// rise with the keys.
QList<int> orderOfGroups(const std::vector<int> &group, int groupCount);
// Writes the rows back in the given ascending order (or, descending, from its last element). currentRow
// as for SortListByColumn.
void applyOrder(QList<ListRow> &rows, QList<int> order, bool ascending, int *currentRow);

} // namespace ListSort

// Reorders the rows by the column's text (leading and trailing blanks removed), ascending from the first
// row or descending from the last. currentRow, when given and not -1, is the current row: its item data
// value becomes 1 when it is 0, and currentRow is updated to where that same row stands after the sort.
void SortListByColumn(QList<ListRow> &rows, int column, SortKeyKind kind, bool caseSensitive = true,
                      bool ascending = true, int *currentRow = nullptr);
