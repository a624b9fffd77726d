/*
 * Checks GBK conversion, whole-file text reading and writing, and INI lookup and rewriting. The
 * first tests work on strings and bytes in memory; the later ones create real files in the
 * fixture's directory. Files are written through TextFile or IniFile and then often read back raw,
 * so that encoding and line ends are compared as well as text. The last two tests look at how a
 * file is replaced: they give the old file a second name, rewrite it, and see which bytes each
 * name holds.
 */
#include "TestEnv.h"

#include "formats/Gbk.h"
#include "formats/IniFile.h"
#include "formats/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <unistd.h>

namespace {

class TextFiles : public TestEnv
{
};

// Reads raw bytes, past TextFile's decoding. A file that cannot be opened gives the same empty
// array as an empty one, so compare the result with non-empty content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(TextFiles, GbkRoundTripsChineseAndKeepsNonGbkCharacters)
{
    // The tick and the emoji are outside GBK, and the emoji takes two QChars; encode has to write
    // them in a form that decode can turn back.
    const QString text = QStringLiteral("中奖号码 abc ✓ 😀");
    EXPECT_EQ(Gbk::decode(Gbk::encode(text)), text);
    // A round trip would pass with any reversible encoding, so this pins the real bytes: three
    // characters, two bytes each.
    EXPECT_EQ(Gbk::encode(QStringLiteral("一等奖")), QByteArray("\xD2\xBB\xB5\xC8\xBD\xB1"));
}

TEST_F(TextFiles, InvalidBytesDecodeAsReplacementCharacters)
{
    // The literal is split because \xFFb would be read as one hex escape. The last byte, 0x81,
    // opens a two-byte character that never gets its second byte.
    const QString s = Gbk::decode(QByteArray("a\xFF\xFF" "b\x81", 5));
    EXPECT_TRUE(s.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(s.contains(QLatin1Char('b')));
    EXPECT_TRUE(s.contains(QChar(0xFFFD)));
}

TEST_F(TextFiles, TruncationNeverCutsInsideACharacter)
{
    struct Case { QString text; int bytes; QString expected; };
    // A Chinese character takes two bytes here. With a limit of 5, two characters use 4 and the
    // third would need a sixth byte, so it is dropped whole; "ab一等" at 3 stops after "ab" for the
    // same reason.
    const Case cases[] = {
        {QStringLiteral("一等奖奖品"), 6, QStringLiteral("一等奖")},
        {QStringLiteral("一等奖奖品"), 5, QStringLiteral("一等")},
        {QStringLiteral("ab一等"), 3, QStringLiteral("ab")},
        {QStringLiteral("abc"), 16, QStringLiteral("abc")},
        {QStringLiteral("是"), 0, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Gbk::truncateToBytes(c.text, c.bytes), c.expected) << c.text.toStdString() << " " << c.bytes;
    // Three characters of two bytes and one of a single byte: 3 * 2 + 1 = 7.
    EXPECT_EQ(Gbk::byteLength(QStringLiteral("转盘奖x")), 7);
}

TEST_F(TextFiles, WholeFileStopsAtZeroByteOrCtrlZ)
{
    // The explicit length keeps the bytes after the zero; without it QByteArray would stop there
    // itself and the test would prove nothing.
    EXPECT_EQ(TextFile::cutAtTerminator(QByteArray("ab\0cd", 5)), QByteArray("ab"));
    EXPECT_EQ(TextFile::cutAtTerminator(QByteArray("ab\x1A" "cd")), QByteArray("ab"));
    EXPECT_EQ(TextFile::cutAtTerminator(QByteArray("abcd")), QByteArray("abcd"));
    // Starts as true so that the false below can only come from readText.
    bool exists = true;
    EXPECT_TRUE(TextFile::readText(path("missing.txt"), &exists).isEmpty());
    EXPECT_FALSE(exists);
}

TEST_F(TextFiles, CrlfSplittingRules)
{
    struct Case { QString text; QStringList lines; };
    // A final CRLF closes the last line and does not open an empty one, yet a lone CRLF is one
    // empty line and empty text is no line at all. A bare LF does not split.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("a\r\nb\r\n"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("a\r\n\r\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a\nb\n"), {QStringLiteral("a\nb\n")}},
        {QStringLiteral("\r\n"), {QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextFile::splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST_F(TextFiles, IniCreatesFileAndSectionOnFirstWriteInGbkWithCrlf)
{
    const QString ini = path("regok.ini");
    ASSERT_TRUE(IniFile::write(ini, QStringLiteral("软件版本"), QStringLiteral("当前版"), QStringLiteral("4.5")));
    EXPECT_EQ(bytesOf(ini), Gbk::encode(QStringLiteral("[软件版本]\r\n当前版=4.5\r\n")));
}

TEST_F(TextFiles, IniFindsSectionAndKeyWithoutRegardToCaseAndKeepsOtherLines)
{
    const QString ini = path("x.ini");
    // The spaces around the equals sign in "other = keep me" are dropped when the value is read
    // but must survive the writes to other keys.
    TextFile::writeText(ini, QStringLiteral("; note\r\n[Alpha]\r\nKey=1\r\nother = keep me\r\n\r\n[Beta]\r\nk=2\r\n"));
    EXPECT_EQ(IniFile::read(ini, QStringLiteral("alpha"), QStringLiteral("KEY")), QStringLiteral("1"));
    EXPECT_EQ(IniFile::read(ini, QStringLiteral("ALPHA"), QStringLiteral("other")), QStringLiteral("keep me"));
    EXPECT_EQ(IniFile::read(ini, QStringLiteral("gamma"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));

    // The three writes cover the three places a value can go: over an existing key, at the end of
    // an existing section, and in a new section at the end of the file. The key takes the spelling
    // of the call, so Key becomes key, while the header stays [Alpha].
    ASSERT_TRUE(IniFile::write(ini, QStringLiteral("ALPHA"), QStringLiteral("key"), QStringLiteral("7")));
    ASSERT_TRUE(IniFile::write(ini, QStringLiteral("beta"), QStringLiteral("new"), QStringLiteral("x")));
    ASSERT_TRUE(IniFile::write(ini, QStringLiteral("语音目录"), QStringLiteral("目录"), QStringLiteral("/home/声音")));
    EXPECT_EQ(TextFile::readText(ini), QStringLiteral("; note\r\n[Alpha]\r\nkey=7\r\nother = keep me\r\n\r\n[Beta]\r\n"
                                                      "k=2\r\nnew=x\r\n[语音目录]\r\n目录=/home/声音\r\n"));
    EXPECT_EQ(IniFile::read(ini, QStringLiteral("语音目录"), QStringLiteral("目录")), QStringLiteral("/home/声音"));
}

TEST_F(TextFiles, IniSurvivesJunk)
{
    const QString ini = path("junk.ini");
    // One mebibyte without a line break or a section header, with a zero byte early on. Reading
    // must find nothing, and a value written afterwards must still be found.
    QByteArray junk(1 << 20, '\xFE');
    junk[1000] = '\0';
    TextFile::writeBytes(ini, junk);
    EXPECT_TRUE(IniFile::read(ini, QStringLiteral("a"), QStringLiteral("b")).isEmpty());
    EXPECT_TRUE(IniFile::write(ini, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("1")));
    EXPECT_EQ(IniFile::read(ini, QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("1"));
}

TEST_F(TextFiles, RewritesGoThroughATemporaryFileRenamedOverTheOldOne)
{
    const QString file = path("regok.ini");
    ASSERT_TRUE(TextFile::writeText(file, QStringLiteral("[软件版本]\r\n当前版=4.4\r\n")));
    // A second name for the old file keeps the old bytes: the file was replaced, not written over.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(path("old")).constData()), 0);
    ASSERT_TRUE(IniFile::write(file, QStringLiteral("软件版本"), QStringLiteral("当前版"), QStringLiteral("4.5")));
    EXPECT_EQ(bytesOf(file), Gbk::encode(QStringLiteral("[软件版本]\r\n当前版=4.5\r\n")));
    EXPECT_EQ(bytesOf(path("old")), Gbk::encode(QStringLiteral("[软件版本]\r\n当前版=4.4\r\n")));

    // A write that fails half way leaves the old file whole and no temporary file behind.
    const bool written = TextFile::replaceFile(file, [](QIODevice &device) {
        // Some bytes have already gone out when the callback returns false, so the result must
        // depend on its answer and not on whether anything was written.
        device.write("[half");
        return false;
    });
    EXPECT_FALSE(written);
    EXPECT_EQ(bytesOf(file), Gbk::encode(QStringLiteral("[软件版本]\r\n当前版=4.5\r\n")));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"old", "regok.ini"}));

    // A file that cannot be made (its name is taken by a folder) is reported, never half written.
    ASSERT_TRUE(QDir(dir.path()).mkdir("adplay.txt"));
    EXPECT_FALSE(TextFile::writeText(path("adplay.txt"), QStringLiteral("/a.png\r\n")));
}

TEST_F(TextFiles, UnsyncedReplaceAlsoRenamesAndLeavesNothingBehindOnFailure)
{
    const QString file = path("phonenumauto.txt");
    // Builds the callback that replaceFileUnsynced runs. The inner lambda copies the bytes,
    // because the outer one's parameter is gone by the time it is called; a short write counts as
    // failure.
    auto writeText = [](const QByteArray &bytes) {
        return [bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); };
    };
    ASSERT_TRUE(TextFile::replaceFileUnsynced(file, writeText("13900000001\r\n")));
    EXPECT_EQ(bytesOf(file), QByteArray("13900000001\r\n"));
    // A renamed file brings its own permissions along, and temporary files are commonly made for
    // their owner alone, so reading by others is checked separately.
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ReadOther);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(path("old")).constData()), 0);

    ASSERT_TRUE(TextFile::replaceFileUnsynced(file, writeText("13900000002\r\n")));
    EXPECT_EQ(bytesOf(file), QByteArray("13900000002\r\n"));
    EXPECT_EQ(bytesOf(path("old")), QByteArray("13900000001\r\n"));

    EXPECT_FALSE(TextFile::replaceFileUnsynced(file, [](QIODevice &device) {
        device.write("139");
        return false;
    }));
    EXPECT_EQ(bytesOf(file), QByteArray("13900000002\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"old", "phonenumauto.txt"}));

    // The callback would succeed here; the failure comes from the target being a folder. The
    // folder itself is missing from the listing below because QDir::Dirs is not asked for.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_FALSE(TextFile::replaceFileUnsynced(path("taken"), writeText("x")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"old", "phonenumauto.txt"}));
}

} // namespace
