/*
 * Checks, mostly from tables of inputs and expected results, how typed numbers and times are read
 * and shown, how pool bytes become entries, how a winner is picked, and how runs of generated
 * codes are listed and written. Reading a pool keeps duplicates and empty entries in file order;
 * they are refused only later, at the pick, against the text of earlier winners. Several expected
 * values rest on a Chinese character taking two bytes in GBK. The tests that write files or fix
 * the random numbers run on TestEnv.
 */
#include "draws/number/GeneratedNumbers.h"
#include "draws/number/NumberRules.h"
#include "draws/number/ParticipantPool.h"

#include "TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

namespace {

// Length is counted in GBK bytes, and only whole characters are kept at either end. The number of
// asterisks does not follow the number of hidden characters: A1234567890123 loses seven, 3456789,
// and still shows four asterisks.
TEST(NumberRules, MaskNumberHidesTheMiddleOfEntriesOfElevenBytesOrMore)
{
    const struct
    {
        const char *entry;
        const char *shown;
    } cases[] = {
        {"13812345678", "138****5678"}, // an ordinary mobile number
        {"1381234567", "1381234567"},   // 10 bytes: shown in full
        {"A1234567890123", "A12****0123"}, {"", ""},
        {"张三1234567", "张****4567"},    // 2+2+7 bytes: only one whole character fits the 3
        {"123456789王五", "123****王五"}, // the last 4 bytes are two whole characters
        {"12345678王五六", "123****五六"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberRules::maskNumber(QString::fromUtf8(c.entry)), QString::fromUtf8(c.shown)) << c.entry;
}

// Shorter text is filled up with zeros on the left, and nothing is checked to be a real time: 123
// becomes 23, an empty box becomes 00, and 99, -5 and ab pass through as typed.
TEST(NumberRules, DrawTimeTextTakesTheLastTwoCharactersOfEachBox)
{
    const struct
    {
        const char *hour, *minute, *text;
    } cases[] = {
        {"9", "5", "09时05分"},  {"7", "30", "07时30分"}, {"123", "18", "23时18分"}, {"", "", "00时00分"},
        {"99", "7", "99时07分"}, {"-5", "3", "-5时03分"}, {"ab", "x", "ab时0x分"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberRules::drawTimeText(QString::fromUtf8(c.hour), QString::fromUtf8(c.minute)),
                  QString::fromUtf8(c.text))
            << c.hour << ":" << c.minute;
    // Whole numbers must come out in the same two-digit form as the text of the boxes.
    EXPECT_EQ(NumberRules::drawTimeOf(0, 0), QStringLiteral("00时00分"));
    EXPECT_EQ(NumberRules::drawTimeOf(23, 59), QStringLiteral("23时59分"));
}

TEST(NumberRules, NumbersAndCountingDown)
{
    // Blanks around a number are ignored. Text that is no number, like a null string, reads as 0,
    // so a caller cannot tell it from a typed 0.
    EXPECT_EQ(NumberRules::readNumber(QStringLiteral(" 2.5 ")), 2.5);
    EXPECT_EQ(NumberRules::readNumber(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(NumberRules::readNumber(QString()), 0.0);
    EXPECT_EQ(NumberRules::readNumber(QStringLiteral("-3")), -3.0);

    // A count reaches zero only if steps of one land exactly on it: 2.5 goes 1.5, 0.5, -0.5 and
    // misses. The spelling matters too, since 0 is accepted and 00 is not. For 1e300, taking one
    // from a double of that size leaves it unchanged, so a plain loop would never end.
    const struct
    {
        const char *text;
        bool reaches;
    } cases[] = {{"0", true},   {"1", true},   {"2", true},    {"02", true}, {"2.5", false},
                 {"00", false}, {"-1", false}, {"abc", false}, {"", false},  {"1e300", false}};
    for (const auto &c : cases)
        EXPECT_EQ(NumberRules::countsDownToZero(QString::fromUtf8(c.text)), c.reaches) << c.text;
    EXPECT_EQ(NumberRules::countDown(QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(NumberRules::countDown(QStringLiteral("1")), QStringLiteral("0"));
    // The result is written from the value, so the leading zero is gone after one step.
    EXPECT_EQ(NumberRules::countDown(QStringLiteral("02")), QStringLiteral("1"));
}

TEST(NumberRules, SpacesAndUpperCase)
{
    // U+3000 is the full-width space of Chinese input. It has to go like the ASCII one, inside the
    // text as well as at its ends.
    EXPECT_EQ(NumberRules::withoutSpaces(QStringLiteral(" 138 1234\u30005678 ")), QStringLiteral("13812345678"));
    EXPECT_EQ(NumberRules::trimSpaces(QStringLiteral("\u3000 A B \u3000")), QStringLiteral("A B"));
    EXPECT_EQ(NumberRules::asciiUpper(QStringLiteral("ab中c")), QStringLiteral("AB中C"));
}

TEST(ParticipantPoolRules, ReadingFollowsTheTextFileRules)
{
    // Only CRLF separates entries, and a final CRLF adds no empty entry after it. A zero byte or
    // 0x1A ends the reading, with the text before it kept as the last entry. The zero-byte case
    // gives its length because QByteArray would otherwise stop at that byte and never hold the
    // rest.
    const struct
    {
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb\nc\n", {"a\nb\nc\n"}}, // bare LF: one entry
        {QByteArray("a\r\nb\0c\r\nd", 10), {"a", "b"}},
        {"x\r\ny\x1Az\r\n", {"x", "y"}},
        {" a \r\n\tb\r\n", {" a ", "\tb"}}, // no trimming
        {"dup\r\ndup\r\n", {"dup", "dup"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParticipantPool::fromBytes(c.bytes).entries(), c.entries) << c.bytes.toStdString();
    // These bytes are GBK, not UTF-8. The missing file after them gives an empty pool instead of
    // an error.
    EXPECT_EQ(ParticipantPool::fromBytes(QByteArray("\xd5\xc5\xc8\xfd\r\n")).entries(), QStringList{"张三"});
    EXPECT_TRUE(ParticipantPool::readFile(QStringLiteral("/nonexistent/pool.txt")).isEmpty());
}

TEST(ParticipantPoolRules, AnImportedFileIsReadAsAnyEditorWritesIt)
{
    // The same names come with and without a BOM below: the encoding has to be found from the
    // bytes, and the BOM must not end up in the first name.
    const QByteArray utf8Names = QStringLiteral("张三\n李四\n王五\n").toUtf8();
    const struct
    {
        const char *what;
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"LF", "a\nb\nc\n", {"a", "b", "c"}},
        {"lone CR", "a\rb\rc", {"a", "b", "c"}},
        {"CRLF as before", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"two LF keep an empty entry", "a\n\nb", {"a", "", "b"}},
        {"UTF-8", utf8Names, {"张三", "李四", "王五"}},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8Names, {"张三", "李四", "王五"}},
        {"GBK", "\xd5\xc5\xc8\xfd\r\n\xc0\xee\xcb\xc4\n", {"张三", "李四"}},
        {"terminator", QByteArray("x\ny\0z\n", 7), {"x", "y"}},
        {"no trimming", " a \n\tb", {" a ", "\tb"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParticipantPool::fromImportedBytes(c.bytes).entries(), c.entries) << c.what;
    // The program's own files keep their rule: only CRLF ends an entry.
    EXPECT_EQ(ParticipantPool::fromBytes("a\nb\r\nc\rd").entries(), (QStringList{"a\nb", "c\rd"}));
}

class ParticipantPoolFiles : public TestEnv
{
};

TEST_F(ParticipantPoolFiles, HugeAndJunkFilesAreReadWithoutTrouble)
{
    {
        // The inner block destroys the file object, which flushes and closes it before readFile
        // opens the same path.
        QFile f(path("long.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, '7');
        for (int i = 0; i < 50; ++i)
            f.write(block);
    }
    const ParticipantPool longPool = ParticipantPool::readFile(path("long.txt"));
    ASSERT_EQ(longPool.size(), 1);
    // Entries are numbered from 1. Without any line end, all 50 blocks of 1,048,576 bytes form one
    // entry of 52,428,800 characters.
    EXPECT_EQ(longPool.entry(1).size(), 50 << 20);

    QByteArray junk(4 << 20, '\0');
    QRandomGenerator rng(7);
    for (char &b : junk)
        b = static_cast<char>(rng.bounded(1, 256)); // no zero byte: the junk is read until a 0x1A
    // A known first line gives the test something exact to check, whatever the random bytes after
    // it decode to.
    junk.prepend("first\r\n");
    {
        QFile f(path("junk.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(junk);
    }
    const ParticipantPool junkPool = ParticipantPool::readFile(path("junk.txt"));
    ASSERT_GE(junkPool.size(), 1);
    EXPECT_EQ(junkPool.entry(1), QStringLiteral("first"));
}

TEST_F(ParticipantPoolFiles, WinnersNeverRepeatAndPartsOfEarlierWinnersAreRefused)
{
    ParticipantPool pool({"13812345678", "138", "999", "13812345678"});
    // The scripted 1 makes the first pick land on entry 1.
    Random::script({1});
    const auto first = pool.pickWinner(QString());
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, QStringLiteral("13812345678"));
    // Winners are passed as one text with # after each. An entry is refused when it occurs
    // anywhere in that text, which is why 138 is lost along with the number that contains it.
    QString winners = *first + "#";
    // The duplicate and "138" (inside the first winner) are refused: only "999" can still win.
    for (int i = 0; i < 20; ++i) {
        const auto next = pool.pickWinner(winners);
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, QStringLiteral("999"));
    }
    winners += "999#";
    EXPECT_FALSE(pool.pickWinner(winners)) << "the pool has run out";

    ParticipantPool withEmpty({"", "5"});
    EXPECT_FALSE(withEmpty.pickWinner("5#")) << "an empty entry occurs in any winners text";
    EXPECT_FALSE(ParticipantPool().pickWinner(QString()));
}

TEST_F(ParticipantPoolFiles, PickIsUniformAmongTheAllowedEntries)
{
    QStringList entries;
    // Zero padding gives every entry the same length, E000X to E199X, so none is part of another
    // and each winner rules out just itself.
    for (int i = 0; i < 200; ++i)
        entries << QStringLiteral("E%1X").arg(i, 3, 10, QLatin1Char('0'));
    const ParticipantPool pool(entries);
    // Everything but E000X and E001X has won: the pick still ends and finds both.
    QString winners;
    for (int i = 2; i < 200; ++i)
        winners += entries[i] + "#";
    // The winners text stays the same during the loop, so both entries remain open at each pick.
    // With even chances, 40 picks would miss one of them about once in 2^39 runs, and the fixed
    // seed makes the result repeatable.
    Random::fixSeed(11);
    QSet<QString> seen;
    for (int i = 0; i < 40; ++i) {
        const auto w = pool.pickWinner(winners);
        ASSERT_TRUE(w);
        seen.insert(*w);
    }
    EXPECT_EQ(seen, (QSet<QString>{"E000X", "E001X"}));
}

TEST(GeneratedNumbersTest, RunsFormTheirCodesInOrder)
{
    GeneratedNumbers numbers;
    // A run includes both its ends, so 8 to 11 gives four codes. A run whose end lies below its
    // start adds none and returns 0.
    EXPECT_EQ(numbers.appendRun("AB", 8, 11), 4);
    EXPECT_EQ(numbers.appendRun("", 5, 3), 0);
    EXPECT_EQ(numbers.appendRun("张", 1, 2), 2);
    ASSERT_EQ(numbers.count(), 6);
    EXPECT_EQ(numbers.at(0), "AB8");
    EXPECT_EQ(numbers.at(3), "AB11");
    EXPECT_EQ(numbers.at(5), "张2");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(numbers.writeLines(buffer));
    // The literal is split after \xc5 because a hex escape takes in every hex digit that follows,
    // and the 1 or 2 of the code would become part of it.
    EXPECT_EQ(buffer.data(), QByteArray("AB8\r\nAB9\r\nAB10\r\nAB11\r\n\xd5\xc5"
                                        "1\r\n\xd5\xc5"
                                        "2\r\n"));

    // Written in pieces (the console's turn comes between them), the list is the same to the byte, piece
    // boundaries falling inside a run, at its end and on the last code.
    for (const auto &[piece, expectedCalls] : {std::pair<qsizetype, int>{1, 6}, {5, 6}, {6, 4}, {22, 2}, {1000, 1}}) {
        // A call writes whole lines until it has reached at least the piece size in bytes. The
        // lines take 5, 5, 6, 6, 5 and 5 bytes, so a piece of 6 writes two, one, one and two of
        // them, four calls, while 22 stops exactly at the end of the AB run.
        QBuffer pieces;
        pieces.open(QIODevice::WriteOnly);
        GeneratedNumbers::Position at;
        int calls = 0;
        // The limit of 100 calls turns a position that never advances into a failed test instead
        // of an endless one.
        while (!numbers.isEnd(at) && calls < 100) {
            ASSERT_TRUE(numbers.writeLines(pieces, at, piece));
            ++calls;
        }
        EXPECT_EQ(pieces.data(), buffer.data()) << piece;
        EXPECT_EQ(calls, expectedCalls) << piece;
    }
}

} // namespace
