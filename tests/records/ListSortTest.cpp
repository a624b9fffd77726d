#include "records/ListSort.h"
#include "records/TextKeyOrder.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The insertion rules written out literally, one row at a time into a growing sequence: the oracle the
// O(n log n) order must match, equal keys included.
QList<int> literalInsertion(const QStringList &keys, const std::function<int(const QString &, const QString &)> &cmp)
{
    QList<int> seq;
    for (int i = 0; i < keys.size(); ++i) {
        const QString &k = keys[i];
        if (seq.isEmpty() || cmp(k, keys[seq.last()]) >= 0) {
            seq.append(i);
        } else if (cmp(k, keys[seq.first()]) <= 0) {
            seq.prepend(i);
        } else {
            int lo = 0, hi = static_cast<int>(seq.size()) - 1;
            int at = -1;
            while (hi - lo > 1) {
                const int mid = (lo + hi) / 2;
                const int c = cmp(k, keys[seq[mid]]);
                if (c == 0) {
                    at = mid + 1;
                    break;
                }
                (c < 0 ? hi : lo) = mid;
            }
            seq.insert(at >= 0 ? at : lo + 1, i);
        }
    }
    return seq;
}

QStringList column(const QList<ListRow> &rows, int c)
{
    QStringList out;
    for (const ListRow &r : rows)
        out << r.cells.value(c);
    return out;
}

} // namespace

TEST(ListSort, EqualKeysEndWhereTheInsertionRulesPutThem)
{
    // A key equal to the first but less than the last goes to the front, not after its equal.
    EXPECT_EQ(ListSort::insertionOrder({"a", "c", "a"}, SortKeyKind::Text, true), (QList<int>{2, 0, 1}));
    // A key equal to the probed middle key goes right after it, inside the run of equal keys.
    EXPECT_EQ(ListSort::insertionOrder({"a", "b", "b", "c", "b"}, SortKeyKind::Text, true),
              (QList<int>{0, 1, 4, 2, 3}));
    // All keys equal: each is not less than the last, so the order stays as it was.
    EXPECT_EQ(ListSort::insertionOrder({"x", "x", "x", "x"}, SortKeyKind::Text, true), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(ListSort::insertionOrder({}, SortKeyKind::Text, true).isEmpty());
}

TEST(ListSort, MatchesTheLiteralInsertionOnManyEqualKeys)
{
    // Few distinct keys (letters in both cases, Chinese, numbers of two lengths) make long runs of equal
    // keys at every position of the sequence.
    const QStringList alphabet = {"138", "1380", "139", "a", "A", "b", "啊", "吧", "乤", "丄", "", "Zz"};
    QRandomGenerator rng(6);
    for (int round = 0; round < 60; ++round) {
        const int n = static_cast<int>(rng.bounded(1, 400));
        const int distinct = static_cast<int>(rng.bounded(1, alphabet.size() + 1));
        QStringList keys;
        for (int i = 0; i < n; ++i)
            keys << alphabet[static_cast<int>(rng.bounded(distinct))];
        for (const bool caseSensitive : {true, false}) {
            auto cmp = [caseSensitive](const QString &a, const QString &b) {
                return ListSort::compareText(a, b, caseSensitive);
            };
            ASSERT_EQ(ListSort::insertionOrder(keys, SortKeyKind::Text, caseSensitive), literalInsertion(keys, cmp))
                << "round " << round << " case " << caseSensitive;
        }
    }
    for (int round = 0; round < 30; ++round) {
        QStringList keys;
        const int n = static_cast<int>(rng.bounded(1, 300));
        for (int i = 0; i < n; ++i)
            keys << QStringLiteral("2011年1月%1日%2时").arg(rng.bounded(1, 4)).arg(rng.bounded(0, 3));
        auto cmp = [](const QString &a, const QString &b) {
            return ListSort::compareMoments(ListSort::dateTimeValue(a), ListSort::dateTimeValue(b));
        };
        ASSERT_EQ(ListSort::insertionOrder(keys, SortKeyKind::DateTime, true), literalInsertion(keys, cmp));
    }
}

TEST(ListSort, KeysAddedInPortionsAndKeysBeyondSixteenBytesKeepTheInsertionOrder)
{
    // Long keys that agree in their first 16 bytes and differ, or end, after them.
    const QStringList alphabet = {"一二三四五六七八",
                                  "一二三四五六七八九",
                                  "一二三四五六七八a",
                                  "一二三四五六七八A",
                                  "12345678901234567",
                                  "1234567890123456",
                                  "123456789012345678",
                                  "1",
                                  "",
                                  "乤"};
    QRandomGenerator rng(8);
    for (int round = 0; round < 40; ++round) {
        QStringList keys;
        const int n = static_cast<int>(rng.bounded(1, 300));
        for (int i = 0; i < n; ++i)
            keys << alphabet[static_cast<int>(rng.bounded(alphabet.size()))];
        for (const bool caseSensitive : {true, false}) {
            // Fed in portions of random sizes, as a list loading slice by slice feeds them.
            TextKeyOrder order(caseSensitive);
            for (qsizetype at = 0; at < keys.size();) {
                const qsizetype portion = std::min<qsizetype>(keys.size() - at, rng.bounded(1, 40));
                order.add(keys.mid(at, portion));
                at += portion;
            }
            auto cmp = [caseSensitive](const QString &a, const QString &b) {
                return ListSort::compareText(a, b, caseSensitive);
            };
            ASSERT_EQ(order.insertionOrder(), literalInsertion(keys, cmp)) << "round " << round;
        }
    }
}

TEST(ListSort, TextKeysCompareAsGbkBytes)
{
    struct Case
    {
        const char *a;
        const char *b;
        bool caseSensitive;
        int sign;
    };
    const Case cases[] = {
        {"1390000000", "13800000000", true, 1}, // character by character, not by value or length
        {"138", "1380", true, -1},              // a prefix comes first
        {"啊", "吧", true, -1},                 // GBK B0A1 before B0C9, though U+554A is after U+5427
        {"z", "啊", true, -1},                  // single bytes before double bytes
        {"B", "a", true, -1},                   // case counts: capitals first
        {"a", "B", false, -1},                  // without it letters fold
        {"abc", "ABC", false, 0},
        {"乤", "丄", false, 1}, // 81 61 and 81 41: second bytes never fold
        {"X乤", "x乤", false, 0},
    };
    for (const Case &c : cases) {
        const int r = ListSort::compareText(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.caseSensitive);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(ListSort, DateTimeKeysCompareAsMoments)
{
    using ListSort::dateTimeValue;
    EXPECT_LT(dateTimeValue("2010年12月30日9时5分"), dateTimeValue("2010年12月30日10时0分"));
    EXPECT_LT(dateTimeValue("2010年12月30日23时59分"), dateTimeValue("2010年12月31日"));
    EXPECT_EQ(ListSort::compareMoments(dateTimeValue("2010年12月30日"), dateTimeValue("2010年12月30日0时0分")), 0);
    EXPECT_DOUBLE_EQ(dateTimeValue("1899年12月31日12时"), 1.5);
    EXPECT_LT(dateTimeValue("no date"), dateTimeValue("1900年1月1日"));

    // Within 0.0000001 of each other is equal; just beyond it is not.
    EXPECT_EQ(ListSort::compareMoments(40000.5, 40000.5 + 0.00000009), 0);
    EXPECT_EQ(ListSort::compareMoments(40000.5 + 0.00000009, 40000.5), 0);
    EXPECT_EQ(ListSort::compareMoments(40000.5, 40000.5 + 0.0000002), -1);

    QList<ListRow> rows = {
        {{"甲", "2010年12月30日10时0分"}}, {{"乙", "2010年12月30日9时5分"}}, {{"丙", "2010年12月29日23时0分"}}};
    SortListByColumn(rows, 1, SortKeyKind::DateTime);
    EXPECT_EQ(column(rows, 0), (QStringList{"丙", "乙", "甲"}));
}

TEST(ListSort, SortKeepsCellsAndItemDataAndFollowsTheCurrentRow)
{
    QList<ListRow> rows = {
        {{" 13900000000 ", "x"}, 5}, {{"13800000000", "y"}, 0}, {{"1390000000", "z"}, 1}, {{"13800000000", "w"}, 0}};
    int current = 1;
    SortListByColumn(rows, 0, SortKeyKind::Text, true, true, &current);
    // Keys are trimmed, the cells keep their blanks. The second "138…" equals the first key and goes to
    // the front; "1390000000" is a prefix of "13900000000" and comes first.
    EXPECT_EQ(column(rows, 0), (QStringList{"13800000000", "13800000000", "1390000000", " 13900000000 "}));
    EXPECT_EQ(column(rows, 1), (QStringList{"w", "y", "z", "x"}));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(rows[1].itemData, 1); // the current row's item data was 0 and became 1
    EXPECT_EQ(rows[3].itemData, 5);

    // Rows "y" and "z" also hold item data 1, and "z" ends before the new current row "w": the row that
    // was current stays current, not the first row with its value.
    current = 0;
    SortListByColumn(rows, 1, SortKeyKind::Text, true, false, &current);
    EXPECT_EQ(column(rows, 1), (QStringList{"z", "y", "x", "w"}));
    EXPECT_EQ(current, 3);

    current = -1;
    SortListByColumn(rows, 1, SortKeyKind::Text, true, true, &current);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(column(rows, 1), (QStringList{"w", "x", "y", "z"}));
}
