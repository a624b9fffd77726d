// Writes the seed corpus of every fuzz target into OUTDIR/<target>/: files made by the program's own writers
// (draw records and their lists, table files, INI files, a workbook's parts) and the kinds of text the tests
// read. `scripts/fuzz.sh` runs it; the corpora the fuzzers grow from these stay out of the repository.
#include "components/TableStore.h"
#include "draws/number/ParticipantPool.h"
#include "formats/Gbk.h"
#include "formats/IniFile.h"
#include "formats/TextFile.h"
#include "formats/ZipArchive.h"
#include "platform/DrawChance.h"
#include "records/DrawRecord.h"
#include "records/DrawRecorder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#ifdef PRIZEDRAW_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

// The corpus root. main sets it before the first seed is written, since seed() builds every path
// from it.
QString out;

// Writes one corpus file, making the target's folder on the way. A file of the same name is
// replaced, so names have to differ within a target.
void seed(const char *target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(out + QLatin1Char('/') + QLatin1String(target));
    QFile file(out + QLatin1Char('/') + QLatin1String(target) + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray readAll(const QString &path)
{
    return TextFile::readBytes(path);
}

// Worksheet and shared string markup: two parts typed by hand for the rarer constructs, then the
// two parts of a real workbook when libxlsxwriter is built in.
void sheetSeeds(const QString &scratch)
{
    // Packs what a scanner can trip over into one sheet: a namespace prefix, a comment with angle
    // brackets, named, hexadecimal and decimal character references, CDATA, an empty cell and row,
    // a cell without a reference, and a number in exponent form (1.3800138E10 is 13800138000).
    seed("sheet_xml", "inline.xml",
         "\x07"
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><!-- made by <hand> -->
<x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>A&amp;B &lt;&#x4E2D;&#25991;&gt;</x:t></x:is></x:c>
<x:c r="B1" s="3" t="str"><x:f>"a&gt;b"</x:f><x:v><![CDATA[x&y]]></x:v></x:c><x:c r="C1"/><x:c r="D1"><x:v>1.3800138E10</x:v></x:c></x:row>
<x:row r="2"/><x:row r="3" spans="1:2"><x:c r="B3" t="s"><x:v> 1 </x:v></x:c><x:c t="b"><x:v>1</x:v></x:c></x:row></x:sheetData>
<x:mergeCells count="1"><x:mergeCell ref="A5:B6"/></x:mergeCells></x:worksheet>)");
    // The second string is split over two runs, the last with a space to preserve, and is followed
    // by a phonetic run whose text is not part of the string proper.
    seed("sheet_xml", "shared.xml",
         "\x03"
         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>号码</t></si><si><r><t>王</t></r><r><t xml:space="preserve">五 </t></r><rPh><t>wang</t></rPh></si></sst>)");
#ifdef PRIZEDRAW_HAVE_XLSXWRITER
    // A workbook as a spreadsheet program writes one: its worksheet and shared strings.
    const QString book = scratch + QStringLiteral("/book.xlsx");
    lxw_workbook *workbook = workbook_new(QFile::encodeName(book).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "名单");
    worksheet_write_string(sheet, 0, 0, "姓名", nullptr);
    worksheet_write_string(sheet, 0, 1, "手机号", nullptr);
    worksheet_write_string(sheet, 1, 0, "张三 & 李四", nullptr);
    worksheet_write_number(sheet, 1, 1, 13800138000.0, nullptr);
    worksheet_write_number(sheet, 2, 2, 0.25, nullptr);
    // Rows and columns count from 0 here, so (1, 1) above is the B2 this formula in B4 refers to.
    // libxlsxwriter does not calculate, so the result is handed over with the formula: 13800138000
    // + 1.
    worksheet_write_formula_num(sheet, 3, 1, "=B2+1", nullptr, 13800138001.0);
    worksheet_merge_range(sheet, 4, 0, 5, 0, "合并", nullptr);
    // The workbook reaches the disk only at this call, so it has to come before the archive is
    // opened.
    workbook_close(workbook);
    ZipArchive zip;
    if (zip.open(book)) {
        // A part that is missing or inflates past 1 MiB leaves a seed of the leading byte alone.
        seed("sheet_xml", "sheet1.xml", "\x10" + zip.read("xl/worksheets/sheet1.xml", 1 << 20).value_or(""));
        seed("sheet_xml", "sharedStrings.xml", "\x05" + zip.read("xl/sharedStrings.xml", 1 << 20).value_or(""));
    }
#else
    static_cast<void>(scratch);
#endif
}

// The office lists LibreOffice wrote (tests/fixtures/office-list.*): the .ods content and the .xls whole.
void officeSeeds()
{
    ZipArchive zip;
    // The ods_content target takes its piece size from the first byte: 0x11 is 17, so the markup
    // is fed in pieces of 1 + 17 % 61 = 18 bytes.
    if (zip.open(QStringLiteral(PRIZEDRAW_TEST_FIXTURES "/office-list.ods")))
        seed("ods_content", "content.xml", "\x11" + zip.read("content.xml", 1 << 20).value_or(""));
    // A number style with a literal E and at least six digits, under which 37 reads E000037. The
    // repeat counts spread that one cell over two columns and three rows, with a covered cell
    // after it. The raw strings join without line breaks between them.
    seed(
        "ods_content", "styled.xml",
        "\x05"
        R"(<office:document-content><office:automatic-styles><number:number-style style:name="N1"><number:text>E</number:text>)"
        R"(<number:number number:min-integer-digits="6"/></number:number-style><style:style style:name="c" style:family="table-cell" )"
        R"(style:data-style-name="N1"/></office:automatic-styles><office:body><office:spreadsheet><table:table>)"
        R"(<table:table-row table:number-rows-repeated="3"><table:table-cell table:style-name="c" office:value-type="float" )"
        R"(office:value="37" table:number-columns-repeated="2"/><table:covered-table-cell/></table:table-row></table:table>)"
        R"(</office:spreadsheet></office:body></office:document-content>)");
    seed("xls_formats", "office-list.xls", readAll(QStringLiteral(PRIZEDRAW_TEST_FIXTURES "/office-list.xls")));
    seed("xls_formats", "participants.xls", readAll(QStringLiteral(PRIZEDRAW_TEST_FIXTURES "/participants.xls")));
}

// The first byte of each seed sets the piece size of the csv target, 1 + byte % 29 characters. The
// target drops that byte before reading, so the byte order mark in bom.csv does stand at the start
// of the text.
void csvSeeds()
{
    const QString text = QStringLiteral("姓名,手机\r\n张三,13800138000\r\n“李四”,13900139000\r\n");
    seed("csv", "utf8.csv", "\x03" + text.toUtf8());
    seed("csv", "bom.csv", "\x05\xEF\xBB\xBF" + text.toUtf8());
    seed("csv", "gbk.csv", "\x01" + Gbk::encode(text));
    // Quoted fields holding a comma, doubled quotes, a CR LF and a lone CR, then empty fields.
    // Byte 2 gives pieces of three characters, so the fifth piece ends between the two quotes
    // before hi, and the reader has to carry that state over to the next piece.
    seed("csv", "quotes.csv", "\x02\"Li, Si\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",x\n\"a\rb\",y\r\n,,c\r\n\"\",b");
    // One row ends in CR LF, one in CR alone and one in LF alone.
    seed("csv", "semicolons.csv", "\x04name;phone\r\nWang;13800138000\rLi;139\n");
    // The literals are split because a hex escape takes in every hex digit that follows: joined
    // up, \x09 would swallow the a of the first cell, and \x1A the a of after.
    seed("csv", "tabs.csv",
         "\x09"
         "a\tb\r\n1\t2\x1A"
         "after");
}

// Makes six records, two kinds with three endings each, by running the program's own recorder in
// the scratch folder and joining each record to its list.
void recordSeeds(const QString &scratch)
{
    QByteArray seedBytes;
    // A fixed pattern (11, 48, 85 and so on, cut to a byte) instead of random bytes, so each run
    // draws the same winners.
    for (int i = 0; i < 32; ++i)
        seedBytes.append(char(i * 37 + 11));
    // The entry 139 is also the start of two longer ones, and one entry has a name before its
    // number.
    const QStringList entries = {QStringLiteral("13900000001"), QStringLiteral("张三13900000002"), QStringLiteral("A3"),
                                 QStringLiteral("139"), QStringLiteral("13900000005")};
    // listBytes asks for entries counted from 1, while the list counts from 0.
    const QByteArray list =
        DrawRecord::listBytes(entries.size(), [&entries](qsizetype i) { return entries.at(i - 1); });
    int n = 0;
    for (const DrawRecord::Kind kind : {DrawRecord::Kind::Number, DrawRecord::Kind::Photo}) {
        // 0 leaves the record without an ending, 1 finishes it and 2 abandons it.
        for (const int ending : {0, 1, 2}) {
            const bool photo = kind == DrawRecord::Kind::Photo;
            const QList<DrawRecord::Prize> prizes = photo ? QList<DrawRecord::Prize>{{"三等奖", "笔", "2"},
                                                                                     {"二等奖", "书", "1"},
                                                                                     {"一等奖", "表", "1"},
                                                                                     {"鼓励奖", "", "3"}}
                                                          : QList<DrawRecord::Prize>{{"四等奖", "扑克", "2"},
                                                                                     {"三等奖", "纯净水", "1"},
                                                                                     {"二等奖", "奶茶", "1"},
                                                                                     {"一等奖", "咖啡", "0"}};
            DrawRecorder recorder;
            // n goes up with each seed, so the six draws start at their own seconds, 13:45:00 to
            // 13:45:05.
            recorder.start(scratch, kind, QDateTime(QDate(2026, 12, 15), QTime(13, 45, n)), prizes, list,
                           entries.size(), seedBytes);
            // The winners the seed draws, as the screens draw them.
            const DrawChance chance(seedBytes);
            QStringList remaining = entries;
            QString winnersText;
            // One class per winner, in step with the prize counts above: two, one and one. This
            // leaves the last prize of either list undrawn. The loop below indexes this array with
            // w - 1, so its limit of 4 has to match the length.
            const char *classes[] = {photo ? "三等奖" : "四等奖", photo ? "三等奖" : "四等奖",
                                     photo ? "二等奖" : "三等奖", photo ? "一等奖" : "二等奖"};
            const ParticipantPool pool(entries);
            for (std::uint32_t w = 1; w <= 4 && !remaining.isEmpty(); ++w) {
                QString winner;
                if (photo) {
                    // index gives a place counted from 1, hence the - 1. Taking the winner out of
                    // remaining keeps anyone from winning twice.
                    winner = remaining.takeAt(chance.index(w, 0, static_cast<int>(remaining.size())) - 1);
                } else {
                    // The pool itself does not change: earlier winners are ruled out through
                    // winnersText, each followed by #, just as the draw_record target builds it.
                    winner = pool.pickWinner(winnersText, chance, w).value_or(QString());
                    winnersText += winner + QLatin1Char('#');
                }
                recorder.addWinner(QString::fromUtf8(classes[w - 1]), winner);
            }
            if (ending == 1)
                recorder.finish();
            else if (ending == 2)
                recorder.abandon();
            // The separator has to be exactly the ten bytes the target searches for and skips.
            seed("draw_record", QStringLiteral("record%1.txt").arg(++n),
                 readAll(recorder.path()) + "\n--list--\n" + readAll(recorder.listPath()));
        }
    }
    // An empty JSON object as the record, so that the list is what counts: GBK text with a closing
    // zero byte, which is added by count because a string literal would end at it.
    seed("draw_record", "gbk-list.txt", "{}\n--list--\n" + Gbk::encode(entries.join("\r\n")) + QByteArray(1, '\0'));
}

void iniSeeds()
{
    seed("ini", "regok.ini", Gbk::encode(QStringLiteral("[版本]\r\nver=4.5\r\n[语音]\r\n目录=\"C:\\语音\"\r\n")));
    // Spaces around the equals sign, a lone LF, an empty line and a last line without a break. The
    // target reads 次数 from 转盘 and writes key into both 转盘 and Fuzz, where a KEY in capitals
    // already stands.
    seed("ini", "log.ini",
         Gbk::encode(
             QStringLiteral("; 转盘\r\n[转盘]\r\n次数 = 12\r\n中奖=3\n[Fuzz]\r\nKEY=old\r\n\r\n[other]\r\nk=v")));
}

// The target opens its input as the table "fuzz": the seeds are tables of that name with the fields of the
// winners database and of the photo table.
void tableSeeds(const QString &scratch)
{
    const QList<TableField> winners = {{"手机", TableField::Type::Text, 11}, {"奖类", TableField::Type::Text, 6},
                                       {"奖名", TableField::Type::Text, 16}, {"领取", TableField::Type::Text, 2},
                                       {"姓名", TableField::Type::Text, 8},  {"日期", TableField::Type::DateTime, 0}};
    const QList<TableField> photo = {{"序号", TableField::Type::Integer, 0},
                                     {"姓名", TableField::Type::Text, 10},
                                     {"照片", TableField::Type::Bytes, 0}};
    for (const bool isPhoto : {false, true}) {
        const QString folder = scratch + (isPhoto ? QStringLiteral("/photo") : QStringLiteral("/winners"));
        QDir().mkpath(folder);
        TableStore store(folder);
        // A table that cannot be made or opened is left out, and the other one is still tried.
        if (!store.createTable("fuzz", isPhoto ? photo : winners) || !store.openTable("fuzz"))
            continue;
        if (isPhoto) {
            store.appendRecord({1, "来宾", QByteArray("\xFF\xD8\xFF\xE0 photo")});
        } else {
            // With a valid date and no valid time, Qt sets the time to midnight.
            const QDateTime day(QDate(2026, 12, 15), QTime());
            store.appendRecord({"13800138000", "一等奖", "彩电", "是", "张三", day});
            store.appendRecord({"13900139000", "转盘奖", "电饭煲", "否", "", day});
            // Field 3, counted from 0, is 领取, so the second record goes and the seed is a table
            // that has seen a deletion.
            store.deleteWhere([](const TableRecord &r) { return r.value(3) == QStringLiteral("否"); });
        }
        // The file is read by its path below, so the store is closed first and nothing it may
        // still hold is missed.
        store.closeAllTables();
        seed("table_store", isPhoto ? "photo.edb" : "Winrecord.edb", readAll(folder + QStringLiteral("/fuzz.edb")));
    }
}

void gbkSeeds()
{
    // These seeds have no extra leading byte: the gbk target takes its cutting limit from the text
    // itself. Here that is the character 1, code 49, so the limit is 49 % 40 = 9 bytes.
    seed("gbk", "phonenum.txt", Gbk::encode(QStringLiteral("13800138000\r\n张三13900139000\r\n\r\nA3\r\n")));
    seed("gbk", "auto.txt", QByteArray("NO1\r\nNO2\r\nNO3\r\n") + QByteArray(1, '\0'));
    // The first character lies outside the basic plane and takes two UTF-16 units. The bytes at
    // the end are no GBK text: 0x30 is too low for a second byte, and 0xFF cannot begin a
    // character.
    seed("gbk", "mixed.txt", Gbk::encode(QStringLiteral("𠀀€ 全角　空格\r\r\n\n")) + "\x81\x30\xFF\x80");
}

} // namespace

// Requests as a phone's browser sends them to the sign-in page, and a few it should refuse.
void httpFormSeeds()
{
    const QByteArray boundary = "----WebKitFormBoundaryx8XuJ2ZtVb3q1Hw9";
    // The picture's data itself contains a line break and two dashes, the start of a delimiter but
    // without the boundary, so a parser that stops there would cut the picture short.
    const QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" +
                            "\xe5\xbc\xa0\xe4\xb8\x89\r\n--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"phone\"\r\n\r\n13800138000\r\n--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"selfie\"; filename=\"a.jpg\"\r\n"
                            "Content-Type: image/jpeg\r\n\r\n\xff\xd8\xff\xe0\r\n--\r\n\r\n--" +
                            boundary + "--\r\n";
    const QByteArray head = "POST /s/Zq3_x-9LkPfW2mT7uYc0aB HTTP/1.1\r\nHost: 192.168.1.20:8765\r\n"
                            "Content-Type: multipart/form-data; boundary=" +
                            boundary + "\r\nContent-Length: ";
    seed("http_form", "post.txt", "\x07" + head + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // The first byte sets both the piece size and the body limit in the http_form target: 1 gives
    // pieces of 2 bytes and a limit of 64 * 2 = 128.
    seed("http_form", "get.txt", "\x01GET /s/Zq3_x-9LkPfW2mT7uYc0aB?x=1 HTTP/1.1\r\nHost: a\r\n\r\n");
    seed("http_form", "chunked.txt",
         "\x03POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
    // The two lengths contradict each other; the five bytes of hello fit the first one only.
    seed("http_form", "two-lengths.txt", "\x02POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello");
}

// Selfies as phones send them, small: JPEG (baseline, progressive, with an Exif orientation), PNG and GIF, each
// alone and inside the form's part; the first byte picks the photo's size.
void selfieSeeds()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0x30, 0x50, 0x80));
    for (int y = 8; y < 40; ++y)
        for (int x = 20; x < 44; ++x)
            picture.setPixel(x, y, qRgb(0xe8, 0xb8, 0x90));
    // Encodes the picture in memory. The result is empty when Qt has no writer for the format,
    // which the loop below relies on.
    const auto encoded = [&picture](const char *format, bool progressive) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        writer.write(picture);
        return bytes;
    };
    const QByteArray jpeg = encoded("jpg", false);
    // An Exif block saying "turn right" (orientation 6), big-endian.
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    // The segment length is big-endian and counts its own two bytes: 6 + 26 + 2 = 34, written as
    // 0x00 0x22.
    const QByteArray app1 =
        QByteArray("\xff\xe1", 2) + char((exif.size() + 2) >> 8) + char((exif.size() + 2) & 0xff) + exif;
    const QList<QPair<QString, QByteArray>> pictures = {
        {QStringLiteral("baseline.jpg"), jpeg},
        {QStringLiteral("progressive.jpg"), encoded("jpg", true)},
        {QStringLiteral("turned.jpg"), jpeg.left(2) + app1 + jpeg.mid(2)},
        {QStringLiteral("selfie.png"), encoded("png", false)},
        {QStringLiteral("selfie.gif"), encoded("gif", false)}};
    for (const auto &p : pictures) {
        if (p.second.isEmpty())
            continue;
        seed("selfie", p.first, "\x11" + p.second);
        seed("selfie", p.first + QStringLiteral(".form"),
             "\x22--b\r\nContent-Disposition: form-data; name=\"selfie\"; filename=\"a\"\r\n\r\n" + p.second +
                 "\r\n--b--\r\n");
    }
}

int main(int argc, char *argv[])
{
    // Qt looks for its image plugins through the application's library paths, so this object comes
    // before any encoding.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    out = QString::fromLocal8Bit(argv[1]);
    // Removed with its contents when main returns; the seeds are copies, so nothing in the corpus
    // depends on it.
    QTemporaryDir scratch;
    sheetSeeds(scratch.path());
    officeSeeds();
    csvSeeds();
    recordSeeds(scratch.path());
    iniSeeds();
    tableSeeds(scratch.path());
    gbkSeeds();
    httpFormSeeds();
    selfieSeeds();
    return 0;
}
