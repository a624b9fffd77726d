// Participant lists as offices make them, read from files LibreOffice wrote (tests/fixtures/office-list.*,
// made by make_office_lists.py beside them): a merged title over the column captions, employee codes shown
// through the number format 000000, 15-digit numbers in the General format; and files told by their
// content, whatever their names.
#include "SpreadsheetImportSupport.h"

#include "draws/number/ImportColumns.h"
#include "formats/OdsContentScanner.h"
#include "formats/SpreadsheetReader.h"
#include "formats/XlsCellFormats.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRandomGenerator>
#include <QTableWidget>
#include <sys/stat.h>

namespace {

using Error = SpreadsheetReader::Error;
using Format = SpreadsheetReader::Format;

QString fixture(const char *suffix)
{
    return QStringLiteral(PRIZEDRAW_TEST_FIXTURES "/office-list.") + QLatin1String(suffix);
}

// The people of the fixture, as make_office_lists.py writes them: name, mobile, department, code, card.
QList<QStringList> people()
{
    const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    const QStringList given = QStringLiteral("伟 芳 娜 敏 静 磊 洋 艳 勇 军 杰 娟 涛 明 超").split(' ');
    const QStringList departments = {"销售部", "财务部", "技术部", "行政部"};
    QList<QStringList> rows;
    for (int i = 0; i < 30; ++i)
        rows << QStringList{surnames.at(i % surnames.size()) + given.at((i * 7) % given.size()),
                            QString::number(13900000000LL + (i + 1) * 7919LL), departments.at(i % 4),
                            QStringLiteral("%1").arg(37 * (i + 1), 6, 10, QLatin1Char('0')),
                            QString::number(620000000000000LL + (i + 1) * 1013LL)};
    return rows;
}

QStringList column(int c)
{
    QStringList entries;
    for (const QStringList &row : people())
        entries << row.at(c);
    return entries;
}

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

} // namespace

class OfficeListFiles : public TestEnv
{
};

TEST_F(OfficeListFiles, EachFormatReadsTheFirstSheetAsLibreOfficeShowsIt)
{
    QList<QStringList> expected = {{"2025年会抽奖名单"}, {"姓名", "手机", "部门", "工号", "会员卡号"}};
    expected << people();
    for (const char *suffix : {"xlsx", "xls", "ods"}) {
        SheetTable table;
        ASSERT_EQ(SpreadsheetReader::read(fixture(suffix), table), Error::None) << suffix;
        ASSERT_EQ(table.rowCount(), expected.size()) << suffix;
        for (int r = 0; r < table.rowCount(); ++r) {
            EXPECT_EQ(rowTexts(table, r), expected[r]) << suffix << " row " << r;
        }
        EXPECT_EQ(table.mergedRanges(), 1) << suffix << ": the title's";
        EXPECT_EQ(ImportColumns::guessColumn(table), 1) << suffix;
        EXPECT_EQ(ImportColumns::guessFirstRow(table), 2) << suffix;
        EXPECT_EQ(ImportColumns::entryCount(table, 1, 2), 30) << suffix;
    }
}

TEST_F(OfficeListFiles, WhatAFileIsComesFromItsContent)
{
    QFile::copy(fixture("ods"), path("名单.txt"));
    QFile::copy(fixture("xlsx"), path("名单.dat"));
    QFile::copy(fixture("xls"), path("名单.xlsx"));
    TextFile::writeText(path("guests.txt"), "张三\r\n13800138000\r\n");
    TextFile::writeBytes(path("utf8.lst"), QStringLiteral("\uFEFF王五\n赵六\n").toUtf8());
    TextFile::writeText(path("list.csv"), "a,b\r\n");
    ASSERT_TRUE(writeZip(path("photos.zip"), {{"a.txt", "hello"}}));
    ASSERT_TRUE(writeZip(path("letter.odt"), {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                              {"content.xml", "<office:document-content/>"}}));
    TextFile::writeBytes(path("random.txt"), randomBytes(4096, 7));
    TextFile::writeBytes(path("picture.png"), "\x89PNG\r\n\x1a\n" + randomBytes(200, 8));
    const struct
    {
        const char *file;
        Format format;
        bool textList;
    } cases[] = {
        {"名单.txt", Format::Ods, false},       {"名单.dat", Format::Xlsx, false},
        {"名单.xlsx", Format::Xls, false},      {"guests.txt", Format::Text, true},
        {"utf8.lst", Format::Text, true},       {"list.csv", Format::Csv, false},
        {"photos.zip", Format::Unknown, false}, {"letter.odt", Format::Unknown, false},
        {"random.txt", Format::Unknown, false}, {"picture.png", Format::Unknown, false},
        {"gone.txt", Format::Text, true},       {"pipe.txt", Format::Unknown, false},
    };
    // A named pipe would make a reader wait for a writer that never comes: it is never opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    for (const auto &c : cases) {
        EXPECT_EQ(SpreadsheetReader::formatOf(path(c.file)), c.format) << c.file;
        EXPECT_EQ(SpreadsheetReader::isTextList(path(c.file)), c.textList) << c.file;
    }
    SheetTable table;
    EXPECT_EQ(SpreadsheetReader::read(path("名单.txt"), table), Error::None);
    EXPECT_EQ(table.rowCount(), 32);
    for (const char *refused : {"photos.zip", "letter.odt", "random.txt", "picture.png"}) {
        SheetTable none;
        EXPECT_EQ(SpreadsheetReader::read(path(refused), none), Error::NotSpreadsheet) << refused;
    }

    // GBK text is text; a control character or a byte no encoding has is not; a character cut off at the
    // end of the bytes looked at is no fault, nor is anything after the end mark 0x1A.
    EXPECT_TRUE(SpreadsheetReader::looksLikeText(QByteArray("\xD5\xC5\xC8\xFD\r\n\xC0\xEE\xCB\xC4\r\n")));
    EXPECT_TRUE(SpreadsheetReader::looksLikeText(QByteArray("\xE5\xBC\xA0\xE4\xB8")));
    EXPECT_TRUE(SpreadsheetReader::looksLikeText(QByteArray("13800138000\r\n\x1A\x1A\xFF")));
    EXPECT_TRUE(SpreadsheetReader::looksLikeText(QByteArray()));
    EXPECT_FALSE(SpreadsheetReader::looksLikeText(QByteArray("PK\x03\x04\x14\x00", 6)));
    EXPECT_FALSE(SpreadsheetReader::looksLikeText(QByteArray("abc\x01"
                                                             "def")));
    EXPECT_FALSE(SpreadsheetReader::looksLikeText(QByteArray("abc\x80\x80")));
    EXPECT_FALSE(SpreadsheetReader::looksLikeText(QByteArray("abc\x1A\x00", 5)));
}

TEST(NumberFormats, TheTextIsWhatTheFormatShows)
{
    const struct
    {
        const char *number;
        const char *format;
        const char *shown;
    } cases[] = {
        {"37", "000000", "000037"},
        {"1234567", "000000", "1234567"},
        {"37", "0", "37"},
        {"37", "\"E\"0000", "E0037"},
        {"37", "\\N\\o\\.000", "No.037"},
        {"37", "\\N\\o.000", "No37.000"},
        {"37", "0000\" 号\"", "0037 号"},
        {"2.5", "0.00", "2.50"},
        {"2.567", "0.0#", "2.57"},
        {"2.5", "0.0#", "2.5"},
        {"37.6", "000000", "000038"},
        {"-37", "000000", "-000037"},
        {"-37", "000000;(000000)", "(000037)"},
        {"13800138000", "#,##0", "13800138000"},
        {"37", "[Red]000000", "000037"},
        {"37", "0000_)", "0037"},
        {"123456789012345", "0", "123456789012345"},
        // Nothing to make the text from without guessing: the number stays as typed.
        {"37", "General", "37"},
        {"37", "@", "37"},
        {"45000", "yyyy-mm-dd", "45000"},
        {"0.25", "0%", "0.25"},
        {"1500", "0.00E+00", "1500"},
        {"0.5", "# ?/?", "0.5"},
        {"37", "[$¥-804]0.00", "37"},
        {"13800138000", "000-0000-0000", "13800138000"},
        {"37", "\"unclosed", "37"},
        {"37", "", "37"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpreadsheetReader::formattedNumber(QString::fromUtf8(c.number), QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.shown))
            << c.number << " " << c.format;
    // Padding is bounded: a format of a thousand zeros is no format.
    EXPECT_EQ(SpreadsheetReader::formattedNumber("37", QString(1000, '0')), "37");
}

TEST(OdsContentScannerTest, NumberStylesRepeatsNotesAndCoveredCells)
{
    // As another writer might store it: a number style on the cell and no stored text, repeated rows and
    // cells, a note inside a cell, spaces written as text:s, a run of empty rows that claims to be huge.
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="o" xmlns:table="t" xmlns:text="x" xmlns:number="n" xmlns:style="s">
<office:automatic-styles>
<number:number-style style:name="N9"><number:text>E</number:text><number:number number:min-integer-digits="5"/></number:number-style>
<style:style style:name="ce4" style:family="table-cell" style:data-style-name="N9"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="A">
<table:table-row><table:table-cell table:style-name="ce4" office:value-type="float" office:value="42"/><table:table-cell office:value-type="float" office:value="1.5E+014"><text:p>1.5E+014</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="string" table:number-columns-repeated="2"><office:annotation><text:p>note</text:p></office:annotation><text:p>a<text:s text:c="2"/>b</text:p><text:p>c &amp; d</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="2000000000"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>
<table:table-row><table:table-cell table:number-columns-spanned="2" office:value-type="string"><text:p>merged</text:p></table:table-cell><table:covered-table-cell/><table:table-cell office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell></table:table-row>
</table:table><table:table table:name="B"><table:table-row><table:table-cell office:value-type="string"><text:p>second sheet</text:p></table:table-cell></table:table-row></table:table>
</office:spreadsheet></office:body></office:document-content>)";
    SheetTable whole;
    OdsContentScanner scanner(&whole);
    // Fed a few bytes at a time, as the archive inflates it.
    for (qsizetype i = 0; i < content.size() && !scanner.sheetEnded(); i += 7)
        ASSERT_TRUE(scanner.feed(QByteArrayView(content).sliced(i, std::min<qsizetype>(7, content.size() - i))));
    EXPECT_TRUE(scanner.sheetEnded());
    ASSERT_EQ(whole.rowCount(), 4);
    EXPECT_EQ(rowTexts(whole, 0), QStringList({"E00042", "150000000000000"}));
    EXPECT_EQ(rowTexts(whole, 1), QStringList({"a  b\nc & d", "a  b\nc & d"}));
    EXPECT_EQ(rowTexts(whole, 2), rowTexts(whole, 1));
    EXPECT_EQ(rowTexts(whole, 3), QStringList({"merged", "", "TRUE"}));
    EXPECT_EQ(whole.mergedRanges(), 1);

    // A repeated cell with something in it past column XFD is too large; broken references are broken.
    SheetTable wide;
    OdsContentScanner wideScanner(&wide);
    EXPECT_FALSE(wideScanner.feed(
        R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="16380"/><table:table-cell table:number-columns-repeated="9" office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"));
    EXPECT_TRUE(wideScanner.tooLarge());
    // A few bytes that claim a cell two million times over are refused before anything is copied.
    SheetTable repeated;
    OdsContentScanner repeatedScanner(&repeated);
    EXPECT_FALSE(repeatedScanner.feed(
        R"(<table:table><table:table-row table:number-rows-repeated="2000000"><table:table-cell office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row></table:table>)"));
    EXPECT_TRUE(repeatedScanner.tooLarge());
    EXPECT_EQ(repeated.rowCount(), 0);
    SheetTable bad;
    OdsContentScanner badScanner(&bad);
    EXPECT_FALSE(badScanner.feed(
        R"(<table:table><table:table-row><table:table-cell office:value-type="string"><text:p>a &bogus; b</text:p></table:table-cell></table:table-row></table:table>)"));
    EXPECT_TRUE(badScanner.broken());
}

class OfficeListImport : public SpreadsheetImportPanel
{
};

TEST_F(OfficeListImport, TheTitleRowIsFoundAndEachColumnImportsAsShown)
{
    for (const char *suffix : {"xlsx", "xls", "ods"}) {
        for (const int chosen : {1, 0, 3, 4}) {
            dialogs.clear();
            importFile(fixture(suffix), [chosen](ColumnChooser &chooser) {
                // The caption row below the title is found and shown as such; the data starts below it.
                EXPECT_EQ(chooser.column(), 1);
                EXPECT_EQ(chooser.firstRow(), 2);
                EXPECT_EQ(chooser.firstRowBox()->currentText(), "第 3 行");
                EXPECT_EQ(chooser.preview()->verticalHeaderItem(1)->text(), "2 标题");
                EXPECT_EQ(chooser.preview()->item(1, 1)->text(), "手机");
                EXPECT_EQ(chooser.columnBox()->itemText(1), "B 列（手机）");
                chooser.setColumn(chosen);
                EXPECT_EQ(chooser.entryCount(), 30);
                return true;
            });
            EXPECT_TRUE(chooserSeen) << suffix;
            EXPECT_TRUE(dialogs.messages.isEmpty()) << suffix;
            EXPECT_EQ(pool(), column(chosen)) << suffix << " column " << chosen;
        }
    }
    // The example of the complaint: 30 people give 30 entries, the caption "手机" none.
    EXPECT_EQ(pool().size(), 30);
}

TEST_F(OfficeListImport, TheOperatorCanSetTheFirstDataRow)
{
    importFile(fixture("ods"), [](ColumnChooser &chooser) {
        chooser.firstRowBox()->setCurrentIndex(1);
        EXPECT_EQ(chooser.entryCount(), 31);
        EXPECT_EQ(chooser.findChild<QLabel *>("导入数量标签")->text(), "将从 B 列第 2 行起导入 31 个号码");
        // A click on the number of row 5 starts the import there.
        chooser.show();
        QHeaderView *rows = chooser.preview()->verticalHeader();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          QPoint(rows->width() / 2, rows->sectionViewportPosition(4) + 5));
        EXPECT_EQ(chooser.firstRow(), 4);
        EXPECT_EQ(chooser.firstRowBox()->currentText(), "第 5 行");
        EXPECT_EQ(chooser.entryCount(), 28);
        return true;
    });
    EXPECT_EQ(pool(), column(1).mid(2));
}

TEST_F(OfficeListImport, AnythingNeitherTextNorASpreadsheetIsRefusedAndTheOldListStays)
{
    ASSERT_TRUE(writeZip(path("名单.txt"), {{"readme.txt", "13800138000"}}));
    TextFile::writeBytes(path("random.dat"), randomBytes(8192, 11));
    TextFile::writeBytes(path("random.xlsx"), randomBytes(8192, 12));
    QFile::copy(fixture("ods"), path("saved-as.txt"));

    // The list before is an imported spreadsheet, or a text list used as it stands: either stays.
    importEarlierList();
    for (const char *refused : {"名单.txt", "random.dat", "random.xlsx"}) {
        dialogs.clear();
        importFile(path(refused));
        EXPECT_FALSE(chooserSeen) << refused;
        ASSERT_EQ(dialogs.messages.size(), 1) << refused;
        EXPECT_TRUE(dialogs.messages[0].text.contains("既不是文本格式的抽奖名单，也不是可以读取的电子表格"))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains("原来的抽奖名单保持不变")) << refused;
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        expectEarlierListKept();
    }
    TextFile::writeText(path("guests.txt"), "13700000001\r\n");
    importFile(path("guests.txt"));
    EXPECT_FALSE(chooserSeen);
    EXPECT_EQ(panel->importFile(), path("guests.txt"));
    dialogs.clear();
    importFile(path("random.dat"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(panel->importFile(), path("guests.txt"));
    EXPECT_TRUE(panel->isEnabled());

    // A LibreOffice sheet saved under a text list's name is read as the sheet it is.
    dialogs.clear();
    importFile(path("saved-as.txt"));
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(pool(), column(1));

    // In English too.
    state->setUiLanguage(2);
    dialogs.clear();
    importFile(path("random.dat"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("is neither a participant list (a text file) nor a spreadsheet"));
    EXPECT_TRUE(dialogs.messages[0].text.contains("The previous participant list is unchanged."));
}

namespace {

QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}

QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

QByteArray biffRecord(int type, const QByteArray &data)
{
    return le16(type) + le16(int(data.size())) + data;
}

// A small BIFF8 workbook stream: the format 000000 as style 1, and on its sheet a NUMBER, an RK, a
// MULRK and a FORMULA with a number, styled 1 and 0, and two merged ranges.
QByteArray smallWorkbookStream()
{
    const QByteArray bof = biffRecord(0x0809, le16(0x0600) + le16(5) + QByteArray(12, '\0'));
    const QByteArray sheetBof = biffRecord(0x0809, le16(0x0600) + le16(0x10) + QByteArray(12, '\0'));
    const QByteArray eof = biffRecord(0x000A, {});
    const QByteArray format = biffRecord(0x041E, le16(164) + le16(6) + QByteArray(1, '\0') + "000000");
    const QByteArray xfGeneral = biffRecord(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0'));
    const QByteArray xfCode = biffRecord(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
    QByteArray globals = bof + format + xfGeneral + xfCode;
    auto boundSheet = [](quint32 at) {
        return biffRecord(0x0085, le32(at) + le16(0) + QByteArray(1, '\1') + QByteArray(1, '\0') + "A");
    };
    globals += boundSheet(quint32(globals.size() + boundSheet(0).size() + eof.size()));
    globals += eof;
    QByteArray sheet = sheetBof;
    sheet += biffRecord(0x0203, le16(0) + le16(0) + le16(1) + QByteArray(8, '\0'));                       // NUMBER
    sheet += biffRecord(0x027E, le16(1) + le16(0) + le16(1) + le32(0));                                   // RK
    sheet += biffRecord(0x00BD, le16(2) + le16(0) + le16(0) + le32(0) + le16(1) + le32(0) + le16(1));     // MULRK
    sheet += biffRecord(0x0006, le16(3) + le16(0) + le16(1) + QByteArray(8, '\0') + QByteArray(8, '\0')); // FORMULA
    sheet += biffRecord(0x00E5, le16(2) + QByteArray(16, '\0')); // MERGEDCELLS: two ranges
    sheet += eof;
    return globals + sheet;
}

// A compound document holding `workbook` as a stream small enough to sit in the mini stream.
QByteArray compoundWithSmallStream(const QByteArray &workbook)
{
    const quint32 end = 0xFFFFFFFE;
    const quint32 free = 0xFFFFFFFF;
    const int miniSectors = int((workbook.size() + 63) / 64);
    const int rootSectors = (miniSectors * 64 + 511) / 512;
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3) +
                        le16(0xFFFE) + le16(9) + le16(6) + QByteArray(10, '\0') + le32(1) + le32(1) + le32(0) +
                        le32(4096) + le32(2) + le32(1) + le32(end) + le32(0) + le32(0);
    for (int i = 1; i < 109; ++i)
        header += le32(free);
    QByteArray fat = le32(0xFFFFFFFD) + le32(end) + le32(end);
    for (int i = 0; i < rootSectors; ++i)
        fat += le32(i + 1 < rootSectors ? quint32(4 + i) : end);
    fat += QByteArray(512 - fat.size(), '\xFF');
    auto entry = [](const QString &name, int type, quint32 start, quint32 size) {
        QByteArray e(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        e += QByteArray(64 - e.size(), '\0');
        e += le16(int(name.size() * 2 + 2)) + QByteArray(1, char(type)) + QByteArray(1, '\1');
        e += le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(type == 5 ? 1 : 0xFFFFFFFF);
        e += QByteArray(116 - e.size(), '\0') + le32(start) + le32(size) + le32(0);
        return e;
    };
    QByteArray directory =
        entry("Root Entry", 5, 3, quint32(miniSectors * 64)) + entry("Workbook", 2, 0, quint32(workbook.size()));
    directory += QByteArray(512 - directory.size(), '\0');
    QByteArray miniFat;
    for (int i = 0; i < miniSectors; ++i)
        miniFat += le32(i + 1 < miniSectors ? quint32(i + 1) : end);
    miniFat += QByteArray(512 - miniFat.size(), '\xFF');
    QByteArray mini = workbook + QByteArray(rootSectors * 512 - workbook.size(), '\0');
    return header + fat + directory + miniFat + mini;
}

} // namespace

TEST(XlsCellFormatsTest, NumberCellsGetTheFormatOfTheirStyleAndDamageGivesNone)
{
    const QByteArray file = compoundWithSmallStream(smallWorkbookStream());
    XlsCellFormats formats;
    ASSERT_TRUE(formats.readBytes(file));
    EXPECT_EQ(formats.formatAt(0, 0), "000000") << "NUMBER";
    EXPECT_EQ(formats.formatAt(1, 0), "000000") << "RK";
    EXPECT_EQ(formats.formatAt(2, 0), "") << "MULRK, general";
    EXPECT_EQ(formats.formatAt(2, 1), "000000") << "MULRK, second cell";
    EXPECT_EQ(formats.formatAt(3, 0), "000000") << "FORMULA";
    EXPECT_EQ(formats.formatAt(9, 9), "");
    EXPECT_EQ(formats.mergedRanges(), 2);

    // Cut anywhere or with a byte changed, the file gives what it can and never more than it holds.
    for (qsizetype cut = 0; cut < file.size(); cut += 37) {
        XlsCellFormats cutFormats;
        cutFormats.readBytes(QByteArrayView(file).first(cut));
        EXPECT_EQ(cutFormats.formatAt(0, 0), "") << "cut at " << cut;
    }
    for (qsizetype at = 0; at < file.size(); at += 11) {
        QByteArray damaged = file;
        damaged[at] = char(damaged[at] ^ 0x5A);
        XlsCellFormats damagedFormats;
        damagedFormats.readBytes(damaged);
        // The one format of the file, perhaps with a character changed, or none.
        EXPECT_LE(damagedFormats.formatAt(0, 0).size(), 6) << "damaged at " << at;
    }
    EXPECT_FALSE(formats.readBytes(QByteArray(4096, '\0')));
    EXPECT_EQ(formats.formatAt(0, 0), "");
}
