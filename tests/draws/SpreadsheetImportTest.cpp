// Participants from spreadsheets: the readers (.xlsx, .xls, .csv), the column guess, and the import
// through the number panel's import radio with its column chooser and progress window.
#include "SpreadsheetImportSupport.h"

#include "draws/number/ColumnChooser.h"
#include "draws/number/ImportColumns.h"
#include "draws/number/SpreadsheetImport.h"
#include "platform/Sequence.h"
#include "draws/number/ParticipantPool.h"
#include "formats/Gbk.h"
#include "formats/SheetXmlScanner.h"
#include "formats/SpreadsheetReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <xlsxwriter.h>
#include <zip.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

using Error = SpreadsheetReader::Error;

// Goes through rowTexts, which drops the empty cells at the end of a row, so an expected list
// names cells only up to the last filled one. An empty cell before that still counts and must be
// written as "".
QList<QStringList> allRows(const SheetTable &table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows << rowTexts(table, r);
    return rows;
}

// The two worksheet targets are written in both forms a package allows: rIdA relative to the xl
// folder, rIdB absolute from the package root. Many workbooks below use this same part without
// packing second.xml or sharedStrings.xml, so a relationship whose part is absent must not make
// the read fail as long as no cell needs it.
const QByteArray kRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdA" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/first.xml"/>
<Relationship Id="rIdB" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/second.xml"/>
<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";

// The sheet elements passed in refer to their parts with r:id, so the r prefix has to be declared
// here. An empty argument gives a well-formed workbook with an empty sheets element, which is the
// NoSheets case.
QByteArray workbookXml(const QByteArray &sheets)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets>)" +
           sheets + "</sheets></workbook>";
}

// No dimension element is written, so the size of the table has to come from the rows and cells
// themselves.
QByteArray sheetXml(const QByteArray &data, const QByteArray &after = {})
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           data + "</sheetData>" + after + "</worksheet>";
}

} // namespace

TEST(SpreadsheetNumbers, NumbersComeBackAsTheOperatorTypedThem)
{
    // Each pair is the text as it stands in the file and the text the operator should see. Whole
    // numbers lose their exponent and trailing zeros (1.3800138E10 gives 13800138000), leading
    // zeros go (007 gives 7), and text that is no number comes back as it is.
    const struct
    {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"13800138000", "13800138000"},
        {"13800138000.0", "13800138000"},
        {"1.3800138E10", "13800138000"},
        {"1.3800138e+10", "13800138000"},
        {"0.25", "0.25"},
        {"-2.5", "-2.5"},
        {"3.0", "3"},
        {"0.30000000000000004", "0.3"},
        {"1E-3", "0.001"},
        {"4.5E-2", "0.045"},
        {"007", "7"},
        {"N/A", "N/A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpreadsheetReader::numberText(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown))
            << c.stored;
    // The overload for a double must keep all 11 digits of a phone number without an exponent, and
    // yet hide binary rounding: 0.1 + 0.2 is stored as 0.30000000000000004, so printing all 17
    // significant digits would not give 0.3.
    EXPECT_EQ(SpreadsheetReader::numberText(13800138000.0), "13800138000");
    EXPECT_EQ(SpreadsheetReader::numberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(SpreadsheetReader::numberText(-1234.5), "-1234.5");

    // Column letters are digits in base 26 counted from 1, and the result is counted from 0. XFD
    // is 24 * 676 + 6 * 26 + 4 = 16384, less 1 gives 16383, the last column of a sheet. A
    // reference without letters gives -1, which callers must tell apart from column A.
    EXPECT_EQ(SpreadsheetReader::columnOfReference(u"A1"), 0);
    EXPECT_EQ(SpreadsheetReader::columnOfReference(u"Z9"), 25);
    EXPECT_EQ(SpreadsheetReader::columnOfReference(u"AA10"), 26);
    EXPECT_EQ(SpreadsheetReader::columnOfReference(u"XFD1048576"), 16383);
    EXPECT_EQ(SpreadsheetReader::columnOfReference(u"12"), -1);
}

TEST(SpreadsheetCsv, QuotedFieldsAndEveryLineEnd)
{
    // The rules the parser keeps: a lone \r ends a line as \n and \r\n do, but inside quotes each
    // is kept as text. A doubled quote inside quotes stands for one. Rows with no text at all are
    // dropped, even when they hold separators, so a table row number can be lower than the line
    // number in the file.
    const struct
    {
        const char *name;
        const char *csv;
        QList<QStringList> rows;
    } cases[] = {
        {"mixed line ends", "a,1\r\nb,2\nc,3\rd,4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"embedded comma and doubled quotes", "\"Li, Si\",\"say \"\"hi\"\"\"\r\n", {{"Li, Si", "say \"hi\""}}},
        {"line breaks inside quotes", "\"two\r\nlines\",x\n\"a\rb\",y", {{"two\r\nlines", "x"}, {"a\rb", "y"}}},
        {"empty rows skipped", "\r\n1\r\n\r\n,,\r\n2\n\n", {{"1"}, {"2"}}},
        {"empty quoted field", "\"\",b\r\n", {{"", "b"}}},
        {"sparse cells keep their columns", ",,c\r\n", {{"", "", "c"}}},
        {"semicolons when the first line has no comma",
         "name;phone\r\nWang;13800138000",
         {{"name", "phone"}, {"Wang", "13800138000"}}},
        {"tabs", "a\tb\r\n", {{"a", "b"}}},
        {"no final line end", "x", {{"x"}}},
    };
    for (const auto &c : cases) {
        SheetTable table;
        ASSERT_EQ(SpreadsheetReader::parseCsv(QString::fromUtf8(c.csv), table), Error::None) << c.name;
        EXPECT_EQ(allRows(table), c.rows) << c.name;
    }
}

// Shared by the tests that read a file from disk; those that work on text or a table in memory use
// plain TEST and need no test folder.
class SpreadsheetFiles : public TestEnv
{
protected:
    // Uses EXPECT and not ASSERT because ASSERT returns without a value, which a function
    // returning a table cannot do. After a mismatch the table is still returned and the test goes
    // on, so a later comparison may fail as a consequence of the first.
    SheetTable read(const QString &file, Error expected = Error::None)
    {
        SheetTable table;
        EXPECT_EQ(SpreadsheetReader::read(file, table), expected) << file.toStdString();
        return table;
    }
};

TEST_F(SpreadsheetFiles, CsvInUtf8WithAndWithoutByteOrderMarkAndInGbk)
{
    // The quotes around 李四 are the Chinese ones, not the ASCII quote that opens a CSV field, so
    // they must stay in the cell. They are also characters of several bytes in both encodings.
    const QString text = QStringLiteral("姓名,手机\r\n张三,13800138000\r\n“李四”,13900139000\r\n");
    const QList<QStringList> expected = {
        {"姓名", "手机"}, {"张三", "13800138000"}, {QStringLiteral("“李四”"), "13900139000"}};
    // The same text in three encodings must give the same rows. With the byte order mark left in
    // the text, the first caption would begin with an invisible character and no longer equal 姓名.
    const std::pair<const char *, QByteArray> files[] = {
        {"utf8.csv", text.toUtf8()},
        {"bom.csv", "\xEF\xBB\xBF" + text.toUtf8()},
        {"gbk.csv", Gbk::encode(text)},
    };
    for (const auto &[name, bytes] : files) {
        ASSERT_TRUE(TextFile::writeBytes(path(name), bytes));
        EXPECT_EQ(allRows(read(path(name))), expected) << name;
    }
    // This file was never written, so the read has to report that it cannot be opened and not
    // return an empty table as a success.
    read(path("missing.csv"), Error::CannotOpen);
}

TEST_F(SpreadsheetFiles, XlsxFromLibxlsxwriterRoundTrips)
{
    // libxlsxwriter counts rows and columns from 0, so its row 1, column 1 is the cell B2 that the
    // formula below refers to.
    const QByteArray file = QFile::encodeName(path("list.xlsx"));
    lxw_workbook *workbook = workbook_new(file.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "名单");
    worksheet_write_string(sheet, 0, 0, "姓名", nullptr);
    worksheet_write_string(sheet, 0, 1, "手机号", nullptr);
    worksheet_write_string(sheet, 1, 0, "张三", nullptr);
    worksheet_write_number(sheet, 1, 1, 13800138000.0, nullptr);
    // Row 3 stays empty.
    worksheet_write_string(sheet, 3, 0, "李四", nullptr);
    worksheet_write_number(sheet, 3, 1, 1.3900139e10, nullptr);
    worksheet_write_number(sheet, 3, 2, 0.25, nullptr);
    worksheet_write_string(sheet, 4, 0, "张三", nullptr); // a shared string used twice
    // The last argument is the result stored in the file beside the formula. The expected cell is
    // that number, 13800138001, and not the text of the formula.
    worksheet_write_formula_num(sheet, 4, 1, "=B2+1", nullptr, 13800138001.0);
    worksheet_merge_range(sheet, 5, 0, 6, 0, "合并", nullptr);
    worksheet_write_string(sheet, 6, 1, "15800158000", nullptr);
    // A second, empty sheet: the rows expected below can come only from the first one.
    workbook_add_worksheet(workbook, "第二页");
    // The library writes the file when the workbook is closed, so this must succeed before the
    // read below can find anything.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const SheetTable table = read(path("list.xlsx"));
    // Seven sheet rows become six table rows because the empty one is not stored. The merged text
    // belongs to the upper cell of A6:A7 only, so the row after it starts with an empty cell
    // before its phone number.
    const QList<QStringList> expected = {
        {"姓名", "手机号"}, {"张三", "13800138000"}, {"李四", "13900139000", "0.25"}, {"张三", "13800138001"},
        {"合并"},           {"", "15800158000"}};
    EXPECT_EQ(allRows(table), expected);
    EXPECT_EQ(table.mergedRanges(), 1);
}

TEST_F(SpreadsheetFiles, XlsxWithInlineStringsSparseCellsAndTheFirstSheetInWorkbookOrder)
{
    // The workbook lists the second part first: that sheet is the one read. No dimension, cells with and
    // without references, a rich-text shared string with a phonetic run, booleans and a formula string.
    const QByteArray shared = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>号码</t></si><si><r><t>王</t></r><r><t xml:space="preserve">五 </t></r><rPh><t>wang</t></rPh></si></sst>)";
    // A decoy: if the reader took the part by its file name or by the lower sheetId instead of the
    // order in the workbook, the table would hold one row with 号码.
    const QByteArray first = sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)");
    const QByteArray second = sheetXml(
        R"(<row r="2"><c r="C2" t="inlineStr"><is><t>13800138000</t></is></c></row>
<row><c t="s"><v>1</v></c><c><v>1.3900139E10</v></c><c t="b"><v>1</v></c></row>
<row r="9"><c r="AB9" t="str"><f>A1&amp;"x"</f><v>ok&amp;x</v></c></row>)");
    ASSERT_TRUE(writeZip(
        path("crafted.xlsx"),
        {{"xl/workbook.xml",
          workbookXml(R"(<sheet name="B" sheetId="2" r:id="rIdB"/><sheet name="A" sheetId="1" r:id="rIdA"/>)")},
         {"xl/_rels/workbook.xml.rels", kRels},
         {"xl/sharedStrings.xml", shared},
         {"xl/worksheets/first.xml", first},
         {"xl/worksheets/second.xml", second}}));
    const SheetTable table = read(path("crafted.xlsx"));
    // Rows are stored one after another whatever number they carry: the row numbered 2, the one
    // without a number and the one numbered 9 become table rows 0, 1 and 2.
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(rowTexts(table, 0), QStringList({"", "", "13800138000"}));
    // Shared string 1 is put together from its two runs, with the trailing space kept and the
    // phonetic wang left out. The cells have no reference, so each takes the column after the one
    // before it, from A on. The boolean 1 is shown as TRUE.
    EXPECT_EQ(rowTexts(table, 1), QStringList({"王五 ", "13900139000", "TRUE"}));
    // AB is 1 * 26 + 2 = 28, so index 27. A cell with both a formula and a value shows the value,
    // with its entity decoded.
    EXPECT_EQ(table.cell(2, 27), "ok&x");
}

TEST(SheetXmlScannerTest, MarkupIsReadTheSameHoweverThePiecesAreCut)
{
    // Prefixed names, entities and character references, CDATA, comments, '>' inside an attribute,
    // self-closing rows and cells; fed whole and byte by byte.
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><!-- made by <hand> -->
<x:sheetData><x:row r="1" x14ac:dyDescent="0.25"><x:c r="A1" t="inlineStr"><x:is><x:t>A&amp;B &lt;&#x4E2D;&#25991;&gt;</x:t></x:is></x:c>
<x:c r="B1" s="3" t="str"><x:f>"a&gt;b"</x:f><x:v><![CDATA[x&y]]></x:v></x:c><x:c r="C1"/><x:c r="D1"><x:v>1.3800138E10</x:v></x:c></x:row>
<x:row r="2"/><x:row r="3" spans="1:2"><x:c r="B3" t="s"><x:v> 1 </x:v></x:c></x:row></x:sheetData>
<x:mergeCells count="1"><x:mergeCell ref="A5:B6"/></x:mergeCells></x:worksheet>)";
    // The only shared cell in the sheet holds the index 1 with blanks around it, so it must find
    // 壹. The entry zero shows up if the index is read wrongly as 0.
    const QStringList shared = {"zero", "壹"};
    // The first step feeds the whole sheet in one piece, 1 cuts it at every byte, and 7 cuts
    // inside tags, entities and the CDATA section at shifting places. The scanner must carry its
    // state across each cut, as the result has to be equal for the three.
    for (const qsizetype step : {sheet.size(), qsizetype(1), qsizetype(7)}) {
        SheetTable table;
        // The lookup hands out a view into the list and not a copy, so the list must outlive the
        // scanner that calls it.
        SheetXmlScanner scanner(&table, [&shared](qsizetype i) { return QStringView(shared.at(i)); });
        for (qsizetype at = 0; at < sheet.size(); at += step)
            ASSERT_TRUE(scanner.feed(QByteArrayView(sheet).sliced(at, std::min(step, sheet.size() - at))));
        EXPECT_TRUE(scanner.complete()) << step;
        // The self-closing row 2 leaves no table row, while the self-closing cell C1 keeps its
        // place as an empty cell so that D1 stays in column 3. The two character references, one
        // hexadecimal and one decimal, give 中 and 文.
        EXPECT_EQ(allRows(table), QList<QStringList>({{"A&B <中文>", "x&y", "", "13800138000"}, {"", "壹"}})) << step;
        EXPECT_EQ(table.mergedRanges(), 1);
    }
    SheetTable cut;
    SheetXmlScanner scanner(&cut, [](qsizetype) { return QStringView(); });
    // Half a sheet is no error to feed, since more could follow. Only complete() tells that the
    // end never came, so whoever uses the scanner has to ask it after the last piece.
    ASSERT_TRUE(scanner.feed(sheet.first(sheet.size() / 2)));
    EXPECT_FALSE(scanner.complete());
}

TEST_F(SpreadsheetFiles, AWorksheetInUtf16IsReadByTheGeneralXmlReader)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><sheetData><row><c t=\"inlineStr\"><is><t>王五</t></is></c><c><v>1.39E10</v></c>"
        "</row></sheetData></worksheet>");
    // The byte order mark says little-endian, and the text follows as 16-bit units, hence two
    // bytes for each unit of size(). The declaration inside the text names UTF-16 too, so mark and
    // declaration agree.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(xml.utf16()), xml.size() * 2);
    ASSERT_TRUE(writeZip(path("utf16.xlsx"), {{"xl/workbook.xml", workbookXml(R"(<sheet name="A" r:id="rIdA"/>)")},
                                              {"xl/_rels/workbook.xml.rels", kRels},
                                              {"xl/worksheets/first.xml", utf16}}));
    EXPECT_EQ(allRows(read(path("utf16.xlsx"))), QList<QStringList>({{"王五", "13900000000"}}));
}

TEST_F(SpreadsheetFiles, BadWorkbooksAreRefusedWithTheirReason)
{
    // A text file renamed to .xlsx, a zip that is no workbook, a workbook without sheets, a sheet cut off.
    TextFile::writeText(path("renamed.xlsx"), "13800138000\r\n13900139000\r\n");
    // The reasons go from the outside in: no zip archive at all, a zip without a workbook part, a
    // workbook that lists no sheet, and a sheet whose XML ends too early. Each has its own error
    // because the operator is told a different thing.
    read(path("renamed.xlsx"), Error::NotWorkbook);
    ASSERT_TRUE(writeZip(path("other.xlsx"), {{"readme.txt", "hello"}}));
    read(path("other.xlsx"), Error::NotSpreadsheet);
    ASSERT_TRUE(writeZip(path("nosheets.xlsx"), {{"xl/workbook.xml", workbookXml("")}}));
    read(path("nosheets.xlsx"), Error::NoSheets);
    ASSERT_TRUE(writeZip(path("cut.xlsx"), {{"xl/workbook.xml", workbookXml(R"(<sheet name="A" r:id="rIdA"/>)")},
                                            {"xl/_rels/workbook.xml.rels", kRels},
                                            {"xl/worksheets/first.xml", "<worksheet><sheetData><row><c><v>1"}}));
    read(path("cut.xlsx"), Error::Damaged);
    TextFile::writeText(path("renamed.xls"), "13800138000\r\n");
    read(path("renamed.xls"), Error::NotWorkbook);
}

// A sheet padded with 40 MB of blanks packs into some 40 kilobytes: a ratio no real sheet has.
QByteArray bombSheet()
{
    // Real rows stand on both sides of the blanks. The reader meets 2,000 good rows first, then
    // has to unpack 40 << 20 = 41,943,040 bytes of blanks to reach the last one, so the stop must
    // come in the middle of a sheet that looks fine.
    const QByteArray row = R"(<row><c t="inlineStr"><is><t>13800138000</t></is></c></row>)";
    QByteArray rows;
    for (int i = 0; i < 2000; ++i)
        rows += row;
    return sheetXml(rows + QByteArray(40 << 20, ' ') + row);
}

// A workbook of one sheet (and its shared strings when given), as a crafted file would be laid out.
bool writeWorkbook(const QString &file, const QByteArray &sheet, const QByteArray &shared = {})
{
    // The sheet always goes to first.xml, the target of rIdA, the one sheet this workbook lists.
    // The shared strings are packed only when given.
    std::map<QString, QByteArray> parts = {{"xl/workbook.xml", workbookXml(R"(<sheet name="A" r:id="rIdA"/>)")},
                                           {"xl/_rels/workbook.xml.rels", kRels},
                                           {"xl/worksheets/first.xml", sheet}};
    if (!shared.isEmpty())
        parts["xl/sharedStrings.xml"] = shared;
    return writeZip(file, parts);
}

QByteArray utf16(const QByteArray &utf8)
{
    // The declaration must be changed along with the bytes, or it would contradict the byte order
    // mark. The replacement looks for exactly this spelling, so the XML passed in has to declare
    // its encoding as UTF-8 with double quotes.
    const QString text = QString::fromUtf8(utf8).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    // The full size is reserved first so that tens of thousands of appends do not move the buffer
    // again and again.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The part holds a single string, so its index is 0, the one the shared cells in the tests refer
// to. The text is not escaped: it must not contain markup characters.
QByteArray sharedStrings(const QByteArray &text)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)" +
           text + "</t></si></sst>";
}

// Files made to take the reader down: each stops at its bound with its reason. The cells that all show one
// long shared string would copy it into gigabytes; the bare '&'s made the decoding quadratic; the empty
// cells without a reference counted columns up for ever; a CSV line or field that never ends was read
// whole before anything was checked.
TEST_F(SpreadsheetFiles, CraftedFilesStopAtTheirBound)
{
    // Without a reference each copy of this cell takes the next column. The 5,000 copies in one
    // row stay below the 16,384 columns, so it is the amount of text and not the column count that
    // stops the amplified sheets.
    const QByteArray sharedCell = R"(<c t="s"><v>0</v></c>)";
    const QByteArray longest(SheetTable::maxCellChars(), 'x');
    // 5,000 cells of the longest string a cell may hold: 164 million characters, past the text bound.
    const QByteArray amplified = sheetXml("<row>" + repeated(sharedCell, 5000) + "</row>");
    // The sheet, its shared strings and the expected reason. The column cases go just past the
    // bound: 20,000 empty cells would put the last one at index 20000, and XFE is index 16384
    // where 16383 is the last. In the DOCTYPE case the entity must be refused, not replaced by its
    // phone number.
    const struct
    {
        const char *file;
        QByteArray sheet;
        QByteArray shared;
        Error error;
    } workbooks[] = {
        {"amplified.xlsx", amplified, sharedStrings(longest), Error::TooLarge},
        {"amplified-utf16.xlsx", utf16(amplified), sharedStrings(longest), Error::TooLarge},
        {"long-shared-string.xlsx", sheetXml("<row>" + repeated(sharedCell, 2000) + "</row>"),
         sharedStrings(QByteArray(8000000, 'x')), Error::TooLarge},
        // A bare '&' is refused where it stands; three million of them are more than a cell may hold.
        {"ampersands.xlsx",
         sheetXml(R"(<row><c t="inlineStr"><is><t>)" + QByteArray(300000, '&') + "</t></is></c></row>"),
         {},
         Error::Damaged},
        {"many-ampersands.xlsx",
         sheetXml(R"(<row><c t="inlineStr"><is><t>)" + QByteArray(3000000, '&') + "</t></is></c></row>"),
         {},
         Error::TooLarge},
        {"unknown-entity.xlsx",
         sheetXml(R"(<row><c t="inlineStr"><is><t>a&nbsp;b</t></is></c></row>)"),
         {},
         Error::Damaged},
        {"empty-cells.xlsx",
         sheetXml("<row>" + repeated("<c/>", 20000) + "<c><v>1</v></c></row>"),
         {},
         Error::TooLarge},
        {"past-xfd.xlsx", sheetXml(R"(<row><c r="XFE1"><v>1</v></c></row>)"), {}, Error::TooLarge},
        {"endless-tag.xlsx",
         sheetXml(R"(<row><c r=")" + QByteArray(2 << 20, 'A') + R"("/></row>)"),
         {},
         Error::Damaged},
        {"doctype-utf16.xlsx",
         utf16(R"(<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE worksheet [<!ENTITY e "13800138000">]>)"
               R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&e;</t></is></c></row></sheetData></worksheet>)"),
         {},
         Error::Damaged},
    };
    for (const auto &w : workbooks) {
        ASSERT_TRUE(writeWorkbook(path(w.file), w.sheet, w.shared)) << w.file;
        // Keeps the cases honest: each file is under 1 MiB on disk, so its size alone does not
        // give it away and the bounds have to act while it is being unpacked and read.
        ASSERT_LT(QFileInfo(path(w.file)).size(), 1 << 20) << w.file;
        read(path(w.file), w.error);
    }

    // One bound for each file: 20,000 fields in a line against 16,384 columns, a field of 40,000
    // characters against 32,767, and a quote that is never closed, so that 5 MiB would belong to a
    // single field.
    const std::pair<const char *, QByteArray> csvFiles[] = {
        {"one-line.csv", repeated("1,", 20000)},
        {"long-field.csv", "13800138000," + QByteArray(40000, 'x') + "\r\n"},
        {"open-quote.csv", "\"" + QByteArray(5 << 20, 'x')},
    };
    for (const auto &[name, bytes] : csvFiles) {
        ASSERT_TRUE(TextFile::writeBytes(path(name), bytes));
        read(path(name), Error::TooLarge);
    }

    // At the bounds, not past them: column XFD and a cell of 32,767 characters are read.
    ASSERT_TRUE(writeWorkbook(path("xfd.xlsx"), sheetXml(R"(<row><c r="XFD1" t="s"><v>0</v></c></row>)"),
                              sharedStrings(longest)));
    // The counterpart of the cases above: one column or one character less than refused must still
    // be read, so a bound written with the wrong comparison shows up here.
    const SheetTable table = read(path("xfd.xlsx"));
    EXPECT_EQ(table.columnCount(), SheetTable::maxColumns());
    EXPECT_EQ(table.cell(0, SheetTable::maxColumns() - 1).size(), SheetTable::maxCellChars());
}

// The CSV is decoded and read a slice at a time: characters of several bytes on either side of a cut, in
// UTF-8 and in GBK, read as they would whole.
// The CSV is decoded and read a slice at a time: characters of several bytes on either side of a cut, in
// UTF-8 and in GBK (also when the first byte that is not UTF-8 comes megabytes in), read as they would whole.
TEST_F(SpreadsheetFiles, ACsvOfManySlicesReadsAsOneText)
{
    // The row number appears three times in each row and grows in length, so rows do not all have
    // the same size and the cuts between slices fall at different places in a row. The line break
    // inside quotes and the character outside the 16-bit range, a surrogate pair in a QString, can
    // each be split by a cut.
    QString chinese;
    for (int i = 0; chinese.size() < 2500000; ++i)
        chinese += QStringLiteral("张三丰%1,\"号码\r\n%1\",𠀀%1\r\n").arg(i);
    // Plain ASCII is the same in UTF-8 and GBK. With some 1.5 million bytes of it in front,
    // nothing tells the two apart until the Chinese rows begin, long after the first rows were
    // read.
    QString ascii;
    for (int i = 0; ascii.size() < 1500000; ++i)
        ascii += QStringLiteral("Wang %1,1380013%1\r\n").arg(i);
    const struct
    {
        const char *name;
        QString text;
        QByteArray bytes;
    } files[] = {
        {"slices-utf8.csv", chinese, chinese.toUtf8()},
        {"slices-gbk.csv", chinese, Gbk::encode(chinese)},
        {"slices-gbk-late.csv", ascii + chinese, Gbk::encode(ascii + chinese)},
    };
    for (const auto &f : files) {
        // The reference: the same text parsed in one go from memory, without decoding or slices.
        // The two size checks below make sure that the input is long enough for the comparison to
        // mean something.
        SheetTable whole;
        ASSERT_EQ(SpreadsheetReader::parseCsv(f.text, whole), Error::None);
        ASSERT_GT(whole.rowCount(), 40000);
        ASSERT_GT(f.bytes.size(), 2 << 20);
        ASSERT_TRUE(TextFile::writeBytes(path(f.name), f.bytes));
        EXPECT_EQ(allRows(read(path(f.name))), allRows(whole)) << f.name;
    }
}

TEST(SheetTableTest, CellsNamedInAnyOrderAreFoundAndTheFirstOfAColumnKept)
{
    SheetTable table;
    table.beginRow();
    // The columns come as 2, 0, 2, 16383, 1. The second text for column 2 is accepted, since
    // addCell returns true, but not kept: the first one stays, and neither the count of filled
    // cells nor the total of five includes the other.
    for (const auto &[column, text] : {std::pair{2, u"C"}, std::pair{0, u"A"}, std::pair{2, u"second C"},
                                       std::pair{16383, u"XFD"}, std::pair{1, u"B"}})
        ASSERT_TRUE(table.addCell(column, text));
    table.endRow();
    table.beginRow();
    table.addCell(1, u"B2");
    table.endRow();
    EXPECT_EQ(table.cell(0, 0), "A");
    EXPECT_EQ(table.cell(0, 1), "B");
    EXPECT_EQ(table.cell(0, 2), "C");
    EXPECT_EQ(table.cell(0, 3), "");
    EXPECT_EQ(table.cell(0, 16383), "XFD");
    EXPECT_EQ(table.cell(1, 1), "B2");
    EXPECT_EQ(table.filledCells(2), 1);
    EXPECT_EQ(table.cellCount(), 5);
    // Column 16384 is one past the last, and it is refused even with an empty text. This stands at
    // the end because the table then reports itself full.
    EXPECT_FALSE(table.addCell(16384, u""));
    EXPECT_TRUE(table.isFull());
}

TEST_F(SpreadsheetFiles, AZipBombIsStoppedAtTheCeiling)
{
    ASSERT_TRUE(writeZip(path("bomb.xlsx"), {{"xl/workbook.xml", workbookXml(R"(<sheet name="A" r:id="rIdA"/>)")},
                                             {"xl/_rels/workbook.xml.rels", kRels},
                                             {"xl/worksheets/first.xml", bombSheet()}}));
    // A small file on disk is the point of the case: the ceiling has to apply to what comes out of
    // the archive and not to the size of the file.
    ASSERT_LT(QFileInfo(path("bomb.xlsx")).size(), 1 << 20);
    SheetTable table;
    EXPECT_EQ(SpreadsheetReader::read(path("bomb.xlsx"), table), Error::TooLarge);
}

TEST_F(SpreadsheetFiles, XlsFixtureReadsWithNumbersAsTyped)
{
    // The path is joined at compile time, so the macro has to be a string literal. The rows end
    // where their last filled cell is, so 李四 has two cells and no remark.
    const SheetTable table = read(QStringLiteral(PRIZEDRAW_TEST_FIXTURES "/participants.xls"));
    const QList<QStringList> expected = {{"姓名", "手机号", "备注"},
                                         {"张三", "13800138000", "VIP"},
                                         {"李四", "13900139000"},
                                         {"王五", "13700137000", "0.25"},
                                         {"赵六", "15800158000", "3"}};
    EXPECT_EQ(allRows(table), expected);
}

TEST(ImportColumnsGuess, ThePhoneColumnAndTheFirstDataRowAreRecognised)
{
    // Both numbers count from 0, and firstRow counts table rows, not lines of the text. In the
    // case of 年会 the line of bare commas is dropped while parsing, so title and captions are rows
    // 0 and 1 and the data starts at 2, though it is on the fourth line.
    const struct
    {
        const char *name;
        const char *csv;
        int column;
        int firstRow;
    } cases[] = {
        {"phones in B under a caption row", "姓名,手机号\n张三,13800138000\n李四,13900139000\n", 1, 1},
        {"phones first, no header", "13800138000,张三\n13900139000,李四\n", 0, 0},
        {"mobile beats other numbers", "1,021-5555-6666,13800138000\n2,021-5555-7777,13900139000\n", 2, 0},
        {"an English caption", "No.,Name,Mobile\n1,Wang,+86 138 0013 8000\n2,Li,139-0013-9000\n", 2, 1},
        {"codes only: the digits column", "AB1,17\nAB2,18\n", 1, 0},
        {"names only: the fullest column", "张三,\n李四,x\n王五,\n", 0, 0},
        {"a title over the captions", "2025年会抽奖名单,,\n姓名,手机,部门\n张三,13800138000,销售\n李四,13900139000,财务\n",
         1, 2},
        {"a title without a caption word over the captions",
         "年会,,\n,,\n员工,联系方式,部门\n张三,13800138000,销售\n李四,13900139000,财务\n", 1, 2},
        {"a title and a date line over uncaptioned phones", "抽奖名单\n共 2 人\n13800138000\n13900139000\n", 0, 2},
        {"names under a title and a caption word", "公司年会\n姓名\n张三\n李四\n", 0, 2},
    };
    for (const auto &c : cases) {
        SheetTable table;
        ASSERT_EQ(SpreadsheetReader::parseCsv(QString::fromUtf8(c.csv), table), Error::None);
        const int column = ImportColumns::guessColumn(table);
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(ImportColumns::guessFirstRow(table), c.firstRow) << c.name;
    }
    // The country code, blanks and dashes do not count against a number, but eleven digits alone
    // are not enough: 128 is not accepted as a mobile prefix.
    EXPECT_TRUE(ImportColumns::looksLikeMobile(u"+86 138-0013-8000"));
    EXPECT_FALSE(ImportColumns::looksLikeMobile(u"12800138000"));
    // The length is given because the text holds a null character, at which a view made from the
    // pointer alone would end. The 12 units include the terminating null as well. A \r\n pair
    // becomes one blank and not two, and the control characters vanish without leaving one.
    EXPECT_EQ(ImportColumns::entryText(QStringView(u"a\r\nb\nc\rd\u0000e\u001a", 12)), "a b c de");
}

TEST_F(SpreadsheetImportPanel, AnXlsxColumnBecomesTheParticipantList)
{
    const QByteArray file = QFile::encodeName(path("客户.xlsx"));
    lxw_workbook *workbook = workbook_new(file.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "姓名", nullptr);
    worksheet_write_string(sheet, 0, 1, "手机号码", nullptr);
    const char *names[] = {"张三", "李四", "王五"};
    for (int i = 0; i < 3; ++i) {
        worksheet_write_string(sheet, static_cast<lxw_row_t>(i + 1), 0, names[i], nullptr);
        worksheet_write_number(sheet, static_cast<lxw_row_t>(i + 1), 1, 13800138000.0 + i, nullptr);
    }
    // Row index 4 is skipped and this row has no name. The empty row is not stored, so the preview
    // has five rows: the caption and four numbers. B4 holds 13800138002, and the stored result is
    // the next number.
    worksheet_write_formula_num(sheet, 5, 1, "=B4+1", nullptr, 13800138003.0);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    // These checks run while the chooser is open, and returning true stands for OK. The chooser
    // counts rows from 0 but its label counts from 1, so firstRow() 1 is shown as row 2, and the
    // preview still includes the caption row.
    importFile(path("客户.xlsx"), [](ColumnChooser &chooser) {
        // The phone column and the caption row are found; the count leaves the caption out.
        EXPECT_EQ(chooser.column(), 1);
        EXPECT_EQ(chooser.firstRow(), 1);
        EXPECT_EQ(chooser.preview()->rowCount(), 5);
        EXPECT_EQ(chooser.preview()->item(1, 1)->text(), "13800138000");
        EXPECT_EQ(chooser.findChild<QLabel *>("导入数量标签")->text(), "将从 B 列第 2 行起导入 4 个号码");
        EXPECT_EQ(chooser.windowTitle(), "导入抽奖资料");
        return true;
    });
    EXPECT_TRUE(chooserSeen);
    EXPECT_EQ(panel->participantSource(), 3);
    ASSERT_EQ(panel->importFile(), state->dataPath("phonenumimport.txt"));
    // Read back from the file that the import wrote, so this covers the whole way from the sheet
    // to the list on disk.
    EXPECT_EQ(pool(), QStringList({"13800138000", "13800138001", "13800138002", "13800138003"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The file dialog offers text lists and spreadsheets.
    const QString filter = dialogs.fileRequests.value(0).filter;
    for (const char *pattern : {"*.txt", "*.xlsx", "*.xls", "*.csv"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern))) << pattern;
    EXPECT_TRUE(button("单选框7")->toolTip().contains(".xlsx"));
}

TEST_F(SpreadsheetImportPanel, ThePickedColumnAndHeaderChoiceAreWhatIsImported)
{
    // A click on a column header chooses that column; the first data row can be set by hand.
    TextFile::writeBytes(path("mixed.csv"),
                         QStringLiteral("张三,13800138000\r\n李四,\"13900139000\"\r\n\"王\r\n五\",1\r\n").toUtf8());
    importFile(path("mixed.csv"), [](ColumnChooser &chooser) {
        EXPECT_EQ(chooser.column(), 1);
        EXPECT_EQ(chooser.firstRow(), 0);
        // The header must be shown and laid out before the click, which is aimed at a position
        // taken from its first section.
        chooser.show();
        QHeaderView *header = chooser.preview()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
        EXPECT_EQ(chooser.column(), 0);
        EXPECT_EQ(chooser.entryCount(), 3);
        // The index in the box is the first data row counted from 0, so index 1 leaves out the
        // first of the three rows and two entries remain. It is set back to 0 below, which is why
        // all three arrive in the list.
        chooser.firstRowBox()->setCurrentIndex(1);
        EXPECT_EQ(chooser.entryCount(), 2);
        EXPECT_EQ(chooser.findChild<QLabel *>("导入数量标签")->text(), "将从 A 列第 2 行起导入 2 个号码");
        EXPECT_EQ(chooser.preview()->verticalHeaderItem(0)->text(), "1 标题");
        chooser.firstRowBox()->setCurrentIndex(0);
        // The real OK button is pressed and the answer is taken from the dialog's own result, so
        // the import goes on only if the button truly accepts.
        QTest::mouseClick(chooser.findChild<QPushButton *>("确定"), Qt::LeftButton);
        return chooser.result() == QDialog::Accepted;
    });
    // A line break inside a cell stays one entry.
    EXPECT_EQ(pool(), QStringList({"张三", "李四", "王 五"}));
}

TEST_F(SpreadsheetImportPanel, AnXlsFileImportsLikeTheOthers)
{
    importFile(QStringLiteral(PRIZEDRAW_TEST_FIXTURES "/participants.xls"));
    // The caption row and the remarks column are left out although nothing was chosen by hand: the
    // guess alone has to find the phone column in an .xls file too.
    EXPECT_EQ(pool(), QStringList({"13800138000", "13900139000", "13700137000", "15800158000"}));
}

TEST_F(SpreadsheetImportPanel, BadFilesAreToldAndLeaveTheEarlierListAlone)
{
    // Must come first: it puts a list in place and remembers its bytes, against which
    // expectEarlierListKept compares after each failure.
    importEarlierList();
    TextFile::writeText(path("renamed.xlsx"), "13800138000\r\n");
    ASSERT_TRUE(writeZip(path("nosheets.xlsx"), {{"xl/workbook.xml", workbookXml("")}}));
    ASSERT_TRUE(writeZip(path("bomb.xlsx"), {{"xl/workbook.xml", workbookXml(R"(<sheet name="A" r:id="rIdA"/>)")},
                                             {"xl/_rels/workbook.xml.rels", kRels},
                                             {"xl/worksheets/first.xml", bombSheet()}}));
    // Each line is blank or bare commas, so the file opens and parses without an error and yet has
    // no row. That has its own message and must not lead to an empty chooser or an emptied list.
    TextFile::writeText(path("empty.csv"), "\r\n,,\r\n");
    ASSERT_TRUE(writeWorkbook(path("amplified.xlsx"),
                              sheetXml("<row>" + repeated(R"(<c t="s"><v>0</v></c>)", 5000) + "</row>"),
                              sharedStrings(QByteArray(SheetTable::maxCellChars(), '7'))));
    ASSERT_TRUE(writeWorkbook(path("ampersands.xlsx"), sheetXml(R"(<row><c t="inlineStr"><is><t>)" +
                                                                QByteArray(300000, '&') + "</t></is></c></row>")));
    TextFile::writeBytes(path("one-line.csv"), repeated("13800138000,", 20000));
    // The file and a part of the message it must produce. The last one, gone.xls, is never
    // written. The message for amplified.xlsx has to name the bounds themselves, so changing a
    // bound means changing the text expected here.
    const struct
    {
        const char *file;
        const char *says;
    } cases[] = {
        {"renamed.xlsx", "不是有效的 Excel 工作簿（.xlsx），可能是改了扩展名的其他文件"},
        {"nosheets.xlsx", "中没有工作表"},
        {"bomb.xlsx", "已拒绝导入"},
        {"amplified.xlsx", "16384 列、每个单元格 32767 个字符、文字共 256 MB 的表格"},
        {"ampersands.xlsx", "已损坏，无法完整读取"},
        {"one-line.csv", "已拒绝导入"},
        {"empty.csv", "中没有任何数据"},
        {"gone.xls", "无法打开文件"},
    };
    for (const auto &c : cases) {
        // Emptied for each file, so that exactly one message below means one for this import and
        // not a sum over the earlier ones.
        dialogs.clear();
        importFile(path(c.file));
        // importFile would answer the chooser with OK, so an import that wrongly got that far
        // would replace the list. The flag shows that the chooser was not even opened.
        EXPECT_FALSE(chooserSeen) << c.file;
        ASSERT_EQ(dialogs.messages.size(), 1) << c.file;
        EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromUtf8(c.says)))
            << dialogs.messages[0].text.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.contains("原来的抽奖名单保持不变")) << c.file;
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(dialogs.messages[0].title, "导入抽奖资料");
        expectEarlierListKept();
    }
    // A cancelled chooser changes nothing either, and says nothing.
    dialogs.clear();
    TextFile::writeText(path("other.csv"), "13900000009\r\n");
    // Returning false stands for Cancel. This file is good, so what protects the earlier list here
    // is the cancel and not a failed read.
    importFile(path("other.csv"), [](ColumnChooser &) { return false; });
    EXPECT_TRUE(chooserSeen);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    expectEarlierListKept();
}

TEST_F(SpreadsheetImportPanel, ALongReadShowsItsProgressAndCanBeCancelled)
{
    importEarlierList();
    // 600,000 rows keep the reading and the writing busy long enough for the window to appear and
    // be caught by a timer. On a much smaller file the work could end before a tick sees it.
    QByteArray csv;
    for (int i = 0; i < 600000; ++i)
        csv += "张三," + QByteArray::number(13000000000LL + i) + "\r\n";
    TextFile::writeBytes(path("big.csv"), csv);
    bool sawProgress = false;
    QTimer watcher;
    watcher.setInterval(1);
    // The ticks arrive while importFile waits for the panel, since that wait runs the event loop.
    // The window does not exist at first, so a tick that finds none just returns. After the click
    // the timer stops, so cancel is pressed once.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto *window = panel->findChild<QDialog *>("导入进度");
        if (!window || !window->isVisible())
            return;
        sawProgress = true;
        EXPECT_FALSE(panel->isEnabled());
        EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
        // The bar counts in thousandths, the scale on which the jobs further below report 500 and
        // 1000.
        EXPECT_EQ(window->findChild<QProgressBar *>("导入进度条")->maximum(), 1000);
        QTest::mouseClick(window->findChild<QPushButton *>("取消导入"), Qt::LeftButton);
        watcher.stop();
    });
    watcher.start();
    importFile(path("big.csv"));
    EXPECT_TRUE(sawProgress);
    // The cancel came during the read, so there was no table to choose from yet.
    EXPECT_FALSE(chooserSeen);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    expectEarlierListKept();

    // Writing the list shows its progress too; cancelled there, the earlier list is still whole.
    bool sawWriting = false;
    QTimer writeWatcher;
    writeWatcher.setInterval(1);
    // The same window serves reading and writing, so its title decides: without that check the
    // click would hit the reading stage again, before the chooser. Here the chooser is answered
    // with OK first and the cancel comes after it.
    QObject::connect(&writeWatcher, &QTimer::timeout, [&] {
        auto *window = panel->findChild<QDialog *>("导入进度");
        if (!window || !window->isVisible() ||
            !window->findChild<QLabel *>("导入标题")->text().startsWith(QStringLiteral("正在写入抽奖名单")))
            return;
        sawWriting = true;
        QTest::mouseClick(window->findChild<QPushButton *>("取消导入"), Qt::LeftButton);
        writeWatcher.stop();
    });
    writeWatcher.start();
    importFile(path("big.csv"));
    EXPECT_TRUE(chooserSeen);
    EXPECT_TRUE(sawWriting);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    expectEarlierListKept();
    // The writer stops at its next slice and takes its half file with it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QDir(dir.path()).entryList({"*phonenumimport*"}) == QStringList({"phonenumimport.txt"}); }));
    // Checked again because the worker may still have been running at the first check. Only now
    // that its temporary file is gone is it sure that nothing replaced the list late.
    expectEarlierListKept();
}

// The work behind the progress window, driven from its cancel button: a cancel never waits for a worker,
// and a list that was being put in place when the cancel came is reported as imported, not as cancelled.
TEST_F(SpreadsheetImportPanel, ACancelAnswersAtOnceAndNeverHidesAListAlreadyInPlace)
{
    // Presses cancel once the window shows and `ready` holds, then runs `after`.
    auto cancelWhen = [this](std::function<bool()> ready, std::function<void()> after = {}) {
        // The timer lives on the heap and the lambda copies what it needs, because this helper
        // returns long before the first tick. It deletes itself later and not at once, as it is
        // still inside its own signal.
        auto *clicker = new QTimer(panel);
        clicker->setInterval(1);
        QObject::connect(clicker, &QTimer::timeout, clicker, [=, this] {
            auto *window = panel->findChild<QDialog *>("导入进度");
            if (!window || !window->isVisible() || !ready())
                return;
            QTest::mouseClick(window->findChild<QPushButton *>("取消导入"), Qt::LeftButton);
            if (after)
                after();
            clicker->deleteLater();
        });
        clicker->start();
    };
    using Control = SpreadsheetImport::Control;
    SequenceScope scope;
    // Blocks until the outcome is there but keeps the event loop running, which lets the timer
    // press the button meanwhile. So cancelWhen must always be called before the run it is meant
    // for.
    const auto runWithProgress = [&](const QString &file, std::function<void(Control &)> job) {
        return QCoro::waitFor(SpreadsheetImport::runWithProgress(scope, panel, 1, "…", file, std::move(job)));
    };

    // A worker stuck where it does not look at its progress (a library call that takes its time).
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    cancelWhen([] { return true; });
    auto outcome = runWithProgress(path("stuck.xls"), [release, ended](Control &) {
        while (!release->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended->store(true);
    });
    EXPECT_FALSE(outcome.finished);
    // Checked before the release below. If the cancel waited for the worker, the run above would
    // never return, as nothing else could set the flag it waits for.
    EXPECT_FALSE(ended->load()) << "the cancel did not wait for the worker";
    release->store(true);
    // Lets the worker end within this test and not run on into the next case.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended->load(); }));

    // Cancelled before the work is made final: the worker may not make it final.
    auto claimed = std::make_shared<std::atomic<int>>(-1);
    cancelWhen([] { return true; });
    outcome = runWithProgress(path("list.txt"), [claimed](Control &control) {
        // progress() returns false once cancel was pressed, which ends the loop, so the claim
        // after it comes later than the cancel for certain and must be refused.
        while (control.progress(500))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        claimed->store(control.claimCommit());
    });
    EXPECT_FALSE(outcome.finished);
    EXPECT_TRUE(QTest::qWaitFor([&] { return claimed->load() >= 0; }));
    EXPECT_EQ(claimed->load(), 0);

    // Cancelled while the work is being made final: it finishes, and says the cancel came too late.
    auto step = std::make_shared<std::atomic<int>>(0);
    cancelWhen([step] { return step->load() == 1; }, [step] { step->store(2); });
    outcome = runWithProgress(path("list.txt"), [step, claimed](Control &control) {
        claimed->store(control.claimCommit());
        step->store(1);
        while (step->load() != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(control.progress(1000)) << "a cancel that came too late stops nothing";
    });
    // Both are set together: the work counts as done, and the caller can still tell the operator
    // that the cancel had no effect.
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.cancelTooLate);
    EXPECT_EQ(claimed->load(), 1);
}

TEST_F(SpreadsheetImportPanel, TheChooserAndMessagesSpeakEnglishInEnglish)
{
    // Set before the import, so that the chooser is built and the messages are written in this
    // language.
    state->setUiLanguage(2);
    TextFile::writeText(path("list.csv"), "Mobile\r\n13800138000\r\n");
    importFile(path("list.csv"), [](ColumnChooser &chooser) {
        EXPECT_EQ(chooser.windowTitle(), "Import participants");
        EXPECT_EQ(chooser.firstRow(), 1);
        EXPECT_EQ(chooser.preview()->verticalHeaderItem(0)->text(), "1 Caption");
        // The widgets are found by their Chinese object names, which do not change with the
        // language; only the visible text does. One entry also needs the singular form.
        EXPECT_EQ(chooser.findChild<QLabel *>("导入数量标签")->text(),
                  "1 participant will be imported from column A, row 2 on");
        EXPECT_EQ(chooser.findChild<QPushButton *>("取消")->text(), "Cancel");
        return true;
    });
    EXPECT_EQ(pool(), QStringList({"13800138000"}));
    TextFile::writeText(path("renamed.xlsx"), "x");
    importFile(path("renamed.xlsx"));
    // One message in total: the successful import before it said nothing, so nothing had to be
    // cleared in between.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("is not an Excel workbook (.xlsx)"));
    EXPECT_TRUE(dialogs.messages[0].text.contains("The previous participant list is unchanged."));
    EXPECT_TRUE(button("单选框7")->toolTip().contains(".xlsx"));
}
