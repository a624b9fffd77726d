#include "formats/SpreadsheetReader.h"

#include "formats/CsvReader.h"
#include "formats/MarkupScanner.h"
#include "formats/OdsContentScanner.h"
#include "formats/SheetXmlScanner.h"
#include "formats/TextFile.h"
#include "formats/XlsCellFormats.h"
#include "formats/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <freexl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Error = SpreadsheetReader::Error;

// Small parts of a workbook (its sheet list and relations) are read whole, under this ceiling.
constexpr qint64 kSmallPart = 16 << 20;

// Strings kept end to end, as the shared strings of a workbook are: a million of them cost their text
// and one offset each.
class StringStore
{
public:
    // False, with nothing kept, when the strings would pass the text or cell bound of an import.
    bool append(QStringView s)
    {
        // All bounds are tested before anything changes, so a refused string leaves m_text and
        // m_ends in step. The count has its own bound because empty strings add no text but still
        // cost an offset.
        if (s.size() > SheetTable::maxCellChars() || m_text.size() + s.size() > SheetTable::maxTextChars() ||
            size() >= SheetTable::maxCells())
            return false;
        m_text.append(s);
        // The end of string i is also the start of string i + 1. Appending "ab", "" and "cde"
        // gives the ends 2, 2 and 5, so at(1) is empty and at(2) is the three characters from 2
        // on.
        m_ends.push_back(m_text.size());
        return true;
    }
    qsizetype size() const { return static_cast<qsizetype>(m_ends.size()); }
    qsizetype textSize() const { return m_text.size(); }
    // The view points into m_text and holds until the next append, which may move the text; the
    // sheet is read after the last string is in. An index out of range gives an empty view, so a
    // cell with a bad index reads as empty.
    QStringView at(qsizetype i) const
    {
        if (i < 0 || i >= size())
            return {};
        const qsizetype start = i == 0 ? 0 : m_ends[static_cast<size_t>(i) - 1];
        return QStringView(m_text).mid(start, m_ends[static_cast<size_t>(i)] - start);
    }

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};

// The most a part may inflate to: an absolute ceiling, and one relative to its compressed size.
qint64 partCeiling(const ZipArchive &zip, const QString &name)
{
    // A negative size counts as 0, which leaves such a part ratioFreeBytes(). That floor also lets
    // a small, very repetitive part inflate by more than maxRatio(), while maxInflatedBytes() caps
    // the result whatever the compressed size.
    const qint64 compressed = std::max<qint64>(0, zip.compressedSize(name));
    return std::min(SpreadsheetReader::maxInflatedBytes(),
                    std::max(SpreadsheetReader::ratioFreeBytes(), compressed * SpreadsheetReader::maxRatio()));
}

// Hands a part of the archive piece by piece to sink, refusing a part that inflates past its ceiling
// whatever the archive's directory claims. progress gets the share read in thousandths. When sink
// returns false the reading stops and *sinkStopped tells so; the error is then the caller's to name.
Error streamPart(const ZipArchive &zip, const QString &name, const std::function<bool(int)> &progress,
                 const std::function<bool(QByteArrayView)> &sink, bool *sinkStopped)
{
    *sinkStopped = false;
    const qint64 limit = partCeiling(zip, name);
    const qint64 declared = zip.declaredSize(name);
    // A part that admits to being too large is refused before a byte is inflated. A smaller claim
    // proves nothing, so the bytes are counted below as well.
    if (declared > limit)
        return Error::TooLarge;
    qint64 total = 0;
    bool tooLarge = false;
    bool cancelled = false;
    // One byte more than the limit is asked for so that an excess shows in total: a part of
    // exactly limit bytes passes, one of limit + 1 is too large.
    const bool streamed = zip.stream(name, limit + 1, [&](const QByteArray &piece) {
        total += piece.size();
        // The count is tested before the piece goes to sink, so sink never sees bytes past the
        // ceiling.
        if (total > limit) {
            tooLarge = true;
            return false;
        }
        if (!sink(piece)) {
            *sinkStopped = true;
            return false;
        }
        // With 4,000,000 bytes declared and 1,000,000 read this reports 250. The cap at 1000
        // covers a part that inflates past its declared size; without a declared size the share
        // stays 0, but the call is still made so that the user can cancel.
        if (progress &&
            !progress(declared > 0 ? static_cast<int>(std::min<qint64>(1000, total * 1000 / declared)) : 0)) {
            cancelled = true;
            return false;
        }
        return true;
    });
    if (tooLarge || (!streamed && !*sinkStopped && !cancelled && total > limit))
        return Error::TooLarge;
    if (cancelled)
        return Error::Cancelled;
    // A failed stream counts as damage only when nothing here stopped it. After a stop by sink the
    // result is None, so callers must look at *sinkStopped or at their own flags too.
    if (!streamed && !*sinkStopped)
        return Error::Damaged;
    return Error::None;
}

// A part in an encoding other than UTF-8 goes to the general XML reader.
bool looksUtf16(QByteArrayView start)
{
    // Either byte order mark, or a zero among the first two bytes: without a mark, '<' is 3C 00 or
    // 00 3C in UTF-16, whereas UTF-8 markup holds no zero byte.
    return start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF") ||
           (start.size() > 1 && (start[0] == 0 || start[1] == 0));
}

// The general way: every token of the part through QXmlStreamReader to handle, which returns false to
// stop. The part's end must be reached for the part to count as read.
Error readXmlPart(const ZipArchive &zip, const QString &name, const std::function<bool(int)> &progress,
                  const std::function<bool(QXmlStreamReader &)> &handle, bool *handlerStopped)
{
    QXmlStreamReader xml;
    bool ended = false;
    bool broken = false;
    *handlerStopped = false;
    bool sinkStopped = false;
    const Error e = streamPart(
        zip, name, progress,
        [&](QByteArrayView piece) {
            // Whatever follows the end of the document is still inflated and counted against the
            // ceiling, but no longer parsed.
            if (ended)
                return true;
            // A deep copy: the piece's buffer is used again for the next one.
            xml.addData(QByteArray(piece.data(), piece.size()));
            // A token cut off at the end of the piece shows as a premature end: the next piece goes on.
            for (;;) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (xml.hasError())
                    break;
                // A workbook's parts declare no document type; one that does may define entities.
                if (token == QXmlStreamReader::DTD) {
                    // Stopping at the DTD token keeps any entity it defines from being expanded in
                    // the content that follows.
                    broken = true;
                    return false;
                }
                if (!handle(xml)) {
                    *handlerStopped = true;
                    return false;
                }
                if (token == QXmlStreamReader::EndDocument) {
                    ended = true;
                    break;
                }
            }
            // A premature end is the one error that more data can cure: addData() lets the reader
            // resume where it stopped. If no more data comes, ended stays false and the part is
            // reported as damaged below.
            if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                broken = true;
                return false;
            }
            return true;
        },
        &sinkStopped);
    if (e != Error::None)
        return e;
    // Cancelled stands for any stop by the handler, since the reason is not known here. Callers
    // whose handler stops for size replace it with TooLarge.
    if (*handlerStopped)
        return Error::Cancelled;
    if (broken || !ended)
        return Error::Damaged;
    return Error::None;
}

// The fast way for UTF-8 parts; falls back to readXmlPart when the part is in another encoding. Once
// enough is true, the rest of the part is not read.
Error scanPart(const ZipArchive &zip, const QString &name, const std::function<bool(int)> &progress,
               MarkupScanner &scanner, bool *otherEncoding, const std::function<bool()> &enough = {})
{
    bool first = true;
    bool sinkStopped = false;
    *otherEncoding = false;
    const Error e = streamPart(
        zip, name, progress,
        [&](QByteArrayView piece) {
            if (first && looksUtf16(piece)) {
                *otherEncoding = true;
                return false;
            }
            first = false;
            return scanner.feed(piece) && !(enough && enough());
        },
        &sinkStopped);
    if (*otherEncoding)
        return Error::None;
    if (scanner.tooLarge())
        return Error::TooLarge;
    if (scanner.broken())
        return Error::Damaged;
    if (e != Error::None)
        return e;
    if (enough && enough())
        return Error::None;
    if (sinkStopped || !scanner.complete())
        return Error::Damaged;
    return Error::None;
}

// A workbook's archive, opened; CannotOpen for a file that is missing or unreadable, NotWorkbook for one that
// is no zip archive.
Error openArchive(ZipArchive &zip, const QString &path, QString *detail)
{
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
        return Error::CannotOpen;
    QString why;
    if (zip.open(path, &why))
        return Error::None;
    if (detail)
        *detail = why;
    return Error::NotWorkbook;
}

// One entry of a relations part: it ties an id used in the workbook to the part that the target
// names.
struct Relation
{
    QString id;
    QString type;
    QString target;
};

// A missing or oversized part gives an empty list, and broken markup gives the entries before the
// break. Neither is an error here, since readXlsx has default names to fall back on.
std::vector<Relation> readRelations(const ZipArchive &zip, const QString &name)
{
    std::vector<Relation> relations;
    const std::optional<QByteArray> bytes = zip.read(name, kSmallPart);
    if (!bytes)
        return relations;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            relations.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                                 a.value(QLatin1String("Target")).toString()});
        }
    }
    return relations;
}

// A relation's target as a name inside the archive: relative to xl/ unless it starts at the root.
QString partName(const QString &target)
{
    // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
    // "xl/worksheets/sheet1.xml". Cleaning the path resolves dots, so "../data/s.xml" becomes
    // "data/s.xml", the form in which archive names are looked up.
    QString name = target;
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    else
        name.prepend(QLatin1String("xl/"));
    return QDir::cleanPath(name);
}

// The relation id of the first sheet in workbook order; empty when the workbook lists none.
std::optional<QString> firstSheetRelation(const ZipArchive &zip, bool *noSheets)
{
    *noSheets = false;
    const std::optional<QByteArray> bytes = zip.read(QStringLiteral("xl/workbook.xml"), kSmallPart);
    if (!bytes)
        return std::nullopt;
    QXmlStreamReader xml(*bytes);
    bool sawWorkbook = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("workbook"))
            sawWorkbook = true;
        if (xml.name() == QLatin1String("sheet")) {
            // r:id, whatever prefix the namespace has in this file.
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                // name() is the name without its prefix, so this matches r:id but not the sheetId
                // attribute beside it.
                if (a.name() == QLatin1String("id"))
                    return a.value().toString();
            }
            // A sheet without a relation id gives an empty string rather than nullopt: the
            // workbook does have a sheet, and readXlsx can still try the default part name.
            return QString();
        }
    }
    // nullopt alone means a damaged workbook; together with *noSheets it means one that was read
    // to its end and lists no sheet.
    if (xml.hasError() || !sawWorkbook)
        return std::nullopt;
    *noSheets = true;
    return std::nullopt;
}

// Cells refer to the strings by position, so each si element must add exactly one entry, even when
// it is empty. In the general way below the store is still empty, because the scanner was given
// nothing.
Error readSharedStrings(const ZipArchive &zip, const QString &name, StringStore &store,
                        const std::function<bool(int)> &progress)
{
    SheetXmlScanner scanner([&store](const QString &s) { return store.append(s); });
    bool otherEncoding = false;
    const Error scanned = scanPart(zip, name, progress, scanner, &otherEncoding);
    if (!otherEncoding)
        return scanned;

    // The text is gathered over the whole si element: rich text splits a string into runs, each
    // with its own t, and "Jo" and "hn" in two runs must give "John".
    QString current;
    bool inText = false;
    int phonetic = 0;
    bool tooLarge = false;
    bool stopped = false;
    const Error e = readXmlPart(
        zip, name, progress,
        [&](QXmlStreamReader &xml) {
            switch (xml.tokenType()) {
            case QXmlStreamReader::StartElement:
                if (xml.name() == QLatin1String("si"))
                    current.clear();
                else if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t"))
                    inText = phonetic == 0;
                break;
            case QXmlStreamReader::EndElement:
                if (xml.name() == QLatin1String("si")) {
                    if (!store.append(current))
                        tooLarge = true;
                } else if (xml.name() == QLatin1String("rPh")) {
                    --phonetic;
                } else if (xml.name() == QLatin1String("t")) {
                    inText = false;
                }
                break;
            case QXmlStreamReader::Characters:
                if (inText) {
                    // The bound is tested on each piece of text, so a huge string is refused while
                    // it grows rather than once it is whole.
                    if (current.size() + xml.text().size() > SheetTable::maxCellChars())
                        tooLarge = true;
                    else
                        current.append(xml.text());
                }
                break;
            default: break;
            }
            return !tooLarge;
        },
        &stopped);
    // readXmlPart reports a stop by the handler as Cancelled, so the size flag has to be looked at
    // first.
    return tooLarge ? Error::TooLarge : e;
}

// The number format of each cell style of a workbook (styles.xml: cellXfs, each naming a format of numFmts
// or a built-in one); empty for a style whose numbers are shown as typed.
std::vector<QString> readCellFormats(const ZipArchive &zip, const QString &name)
{
    // As many styles as a spreadsheet program allows.
    constexpr qsizetype kMaxStyles = 65536;
    std::vector<QString> formats;
    const std::optional<QByteArray> bytes = zip.read(name, kSmallPart);
    if (!bytes)
        return formats;
    QHash<int, QString> codes{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    QXmlStreamReader xml(*bytes);
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD)
            break;
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt") && codes.size() < kMaxStyles) {
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellStyles = true;
        } else if (inCellStyles && xml.name() == QLatin1String("xf")) {
            if (static_cast<qsizetype>(formats.size()) >= kMaxStyles)
                break;
            // General and text (LibreOffice names General as a format of its own) show numbers as typed:
            // kept empty, so that such cells take the quick way.
            QString code = codes.value(a.value(QLatin1String("numFmtId")).toInt());
            if (code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || code == QLatin1String("@"))
                code.clear();
            formats.push_back(code);
        }
    }
    return formats;
}

// The cells of one worksheet part.
class SheetHandler
{
public:
    SheetHandler(SheetTable &table, const StringStore &shared, const std::vector<QString> &formats)
        : m_table(table), m_shared(shared), m_formats(formats)
    {
    }

    bool tooLarge = false;

    // Called for each token in document order. The flags record which elements are open; text is
    // taken inside v, or inside a t of an inline string, and the cell is added when its c element
    // ends.
    bool operator()(QXmlStreamReader &xml)
    {
        switch (xml.tokenType()) {
        case QXmlStreamReader::StartElement: return start(xml);
        case QXmlStreamReader::EndElement: end(xml); break;
        case QXmlStreamReader::Characters:
            if (m_inValue)
                append(m_value, xml.text());
            else if (m_inInlineText)
                append(m_inline, xml.text());
            break;
        default: break;
        }
        return !tooLarge;
    }

private:
    void append(QString &target, QStringView text)
    {
        if (target.size() + text.size() > SheetTable::maxCellChars())
            tooLarge = true;
        else
            target.append(text);
    }

    bool start(QXmlStreamReader &xml)
    {
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
            m_table.beginRow();
            m_nextColumn = 0;
        } else if (name == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView reference = a.value(QLatin1String("r"));
            const int column = reference.isEmpty() ? -1 : SpreadsheetReader::columnOfReference(reference);
            m_column = column >= 0 ? column : m_nextColumn;
            if (m_column >= SheetTable::maxColumns())
                tooLarge = true;
            m_type = a.value(QLatin1String("t")).toString();
            bool styled = false;
            m_style = a.value(QLatin1String("s")).toInt(&styled);
            if (!styled)
                m_style = -1;
            m_value.clear();
            m_inline.clear();
            m_inCell = true;
        } else if (m_inCell && name == QLatin1String("v")) {
            m_inValue = true;
        } else if (m_inCell && name == QLatin1String("is")) {
            m_inInline = true;
        } else if (m_inInline && name == QLatin1String("rPh")) {
            ++m_phonetic;
        } else if (m_inInline && name == QLatin1String("t")) {
            m_inInlineText = m_phonetic == 0;
        } else if (name == QLatin1String("mergeCell")) {
            m_table.addMergedRange();
        }
        return !tooLarge;
    }

    void end(QXmlStreamReader &xml)
    {
        const QStringView name = xml.name();
        if (name == QLatin1String("v")) {
            m_inValue = false;
        } else if (name == QLatin1String("t")) {
            m_inInlineText = false;
        } else if (name == QLatin1String("rPh")) {
            --m_phonetic;
        } else if (name == QLatin1String("is")) {
            m_inInline = false;
        } else if (name == QLatin1String("c")) {
            if (!m_table.addCell(m_column, cellText()))
                tooLarge = true;
            // Counted from the cell's real column, so that a gap left by an explicit reference is
            // kept for the cells after it.
            m_nextColumn = m_column + 1;
            m_inCell = false;
        } else if (name == QLatin1String("row")) {
            m_table.endRow();
        }
    }

    QString cellText() const
    {
        if (m_type == QLatin1String("s")) {
            bool ok = false;
            const qsizetype index = m_value.trimmed().toLongLong(&ok);
            return ok ? m_shared.at(index).toString() : QString();
        }
        if (m_type == QLatin1String("inlineStr"))
            return m_inline;
        if (m_type == QLatin1String("b"))
            return m_value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (m_type == QLatin1String("str") || m_type == QLatin1String("e") || m_type == QLatin1String("d"))
            return m_value;
        const QString number = SpreadsheetReader::numberText(m_value);
        if (m_style >= 0 && m_style < static_cast<int>(m_formats.size()) && !m_formats[m_style].isEmpty())
            return SpreadsheetReader::formattedNumber(number, m_formats[m_style]);
        return number;
    }

    SheetTable &m_table;
    const StringStore &m_shared;
    const std::vector<QString> &m_formats;
    int m_style = -1;
    int m_nextColumn = 0;
    int m_column = 0;
    QString m_type;
    QString m_value;
    QString m_inline;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    bool m_inInlineText = false;
    int m_phonetic = 0;
};

} // namespace

namespace {

using Format = SpreadsheetReader::Format;

// What the name says, for a file whose content cannot be read or is text.
Format formatOfName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm"))
        return Format::Xlsx;
    if (suffix == QLatin1String("xls"))
        return Format::Xls;
    if (suffix == QLatin1String("ods"))
        return Format::Ods;
    if (suffix == QLatin1String("csv"))
        return Format::Csv;
    return Format::Text;
}

bool isZip(QByteArrayView head)
{
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

bool isCompoundDocument(QByteArrayView head)
{
    return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
}

// The first bytes of a file; nullopt when it is missing or unreadable. Something that is not a regular file
// (a pipe, a device) is never opened, which could wait for ever or never end: it gives no bytes and no
// error, and so is no text.
std::optional<QByteArray> readHead(const QString &path, bool *regular)
{
    const QFileInfo info(path);
    *regular = !info.exists() || info.isFile();
    if (!*regular)
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(SpreadsheetReader::headBytes());
}

// By the head: a zip or compound document is looked into by the caller; text goes by its name.
std::optional<Format> formatOfHead(QByteArrayView head, const QString &path)
{
    if (isZip(head) || isCompoundDocument(head))
        return std::nullopt;
    if (!SpreadsheetReader::looksLikeText(head))
        return Format::Unknown;
    return formatOfName(path);
}

bool validUtf8(QByteArrayView bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        unsigned int code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            code = b & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n)
                return true; // cut off at the end of the head
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        if ((follow == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (follow == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += follow + 1;
    }
    return true;
}

// GB18030 by its byte structure: one byte below 0x80, two bytes (lead 0x81-0xFE, trail 0x40-0xFE but
// 0x7F), or four (lead, 0x30-0x39, 0x81-0xFE, 0x30-0x39).
bool validGb18030(QByteArrayView bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b == 0x80 || b == 0xFF)
            return false;
        if (i + 1 >= n)
            return true;
        const unsigned char second = at(i + 1);
        if (second >= 0x30 && second <= 0x39) {
            if (i + 3 >= n)
                return true;
            if (at(i + 2) < 0x81 || at(i + 2) > 0xFE || at(i + 3) < 0x30 || at(i + 3) > 0x39)
                return false;
            i += 4;
        } else if (second >= 0x40 && second <= 0xFE && second != 0x7F) {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

bool SpreadsheetReader::looksLikeText(QByteArrayView head)
{
    qsizetype end = head.indexOf('\x1A');
    if (end < 0)
        end = head.size();
    const QByteArrayView text = head.first(end);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v')
            return false;
    }
    // A zero byte after the end mark is no text's either: what the mark hides would be lost.
    if (head.sliced(end).contains('\0'))
        return false;
    const QByteArrayView body = text.startsWith("\xEF\xBB\xBF") ? text.sliced(3) : text;
    return validUtf8(body) || validGb18030(body);
}

SpreadsheetReader::Format SpreadsheetReader::formatOf(const QString &path)
{
    bool regular = true;
    const std::optional<QByteArray> head = readHead(path, &regular);
    if (!regular)
        return Format::Unknown;
    if (!head)
        return formatOfName(path);
    if (const std::optional<Format> format = formatOfHead(*head, path))
        return *format;
    if (isCompoundDocument(*head))
        return Format::Xls;
    ZipArchive zip;
    if (!zip.open(path))
        return Format::Unknown;
    if (zip.contains(QStringLiteral("xl/workbook.xml")))
        return Format::Xlsx;
    // An OpenDocument file says what it is in its first part; a spreadsheet's content is content.xml.
    const std::optional<QByteArray> mimetype = zip.read(QStringLiteral("mimetype"), 256);
    if (mimetype && mimetype->trimmed() == "application/vnd.oasis.opendocument.spreadsheet" &&
        zip.contains(QStringLiteral("content.xml")))
        return Format::Ods;
    return Format::Unknown;
}

bool SpreadsheetReader::isTextList(const QString &path)
{
    bool regular = true;
    const std::optional<QByteArray> head = readHead(path, &regular);
    if (!regular)
        return false;
    if (!head)
        return formatOfName(path) == Format::Text;
    return formatOfHead(*head, path) == Format::Text;
}

SpreadsheetReader::Error SpreadsheetReader::read(const QString &path, SheetTable &table, QString *detail,
                                                 const Progress &progress)
{
    const Format format = formatOf(path);
    switch (format) {
    case Format::Xlsx: return readXlsx(path, table, detail, progress);
    case Format::Ods: return readOds(path, table, detail, progress);
    case Format::Xls: {
        const Error e = readXls(path, table, detail, progress);
        // A compound document that is no workbook (a Word file, say) under another name.
        if (e == Error::NotWorkbook && formatOfName(path) != Format::Xls)
            return Error::NotSpreadsheet;
        return e;
    }
    case Format::Csv: return readCsv(path, table, progress);
    case Format::Unknown: return Error::NotSpreadsheet;
    case Format::Text: break;
    }
    return Error::NotWorkbook;
}

SpreadsheetReader::Error SpreadsheetReader::readXlsx(const QString &path, SheetTable &table, QString *detail,
                                                     const Progress &progress)
{
    ZipArchive zip;
    if (const Error opened = openArchive(zip, path, detail); opened != Error::None)
        return opened;
    if (!zip.contains(QStringLiteral("xl/workbook.xml")))
        return Error::NotWorkbook;
    bool noSheets = false;
    const std::optional<QString> relation = firstSheetRelation(zip, &noSheets);
    if (noSheets)
        return Error::NoSheets;
    if (!relation)
        return Error::Damaged;

    const std::vector<Relation> relations = readRelations(zip, QStringLiteral("xl/_rels/workbook.xml.rels"));
    QString sheetPart;
    QString sharedPart;
    QString stylesPart;
    for (const Relation &r : relations) {
        if (r.id == *relation)
            sheetPart = partName(r.target);
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = partName(r.target);
        if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = partName(r.target);
    }
    if (stylesPart.isEmpty())
        stylesPart = QStringLiteral("xl/styles.xml");
    if (sheetPart.isEmpty() && zip.contains(QStringLiteral("xl/worksheets/sheet1.xml")))
        sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    if (sharedPart.isEmpty())
        sharedPart = QStringLiteral("xl/sharedStrings.xml");
    if (sheetPart.isEmpty() || !zip.contains(sheetPart))
        return Error::NoSheets;

    // Shared strings come first in the progress (a tenth), the sheet takes the rest.
    StringStore shared;
    if (zip.contains(sharedPart)) {
        const Error e = readSharedStrings(zip, sharedPart, shared,
                                          [&progress](int permille) { return !progress || progress(permille / 10); });
        if (e != Error::None)
            return e;
    }
    // The shared strings and the cells that show them take from one bound of text.
    table.setTextLimit(SheetTable::maxTextChars() - shared.textSize());
    const auto sheetProgress = [&progress](int permille) { return !progress || progress(100 + permille * 9 / 10); };
    const std::vector<QString> formats = readCellFormats(zip, stylesPart);
    SheetXmlScanner scanner(&table, [&shared](qsizetype i) { return shared.at(i); });
    scanner.setCellFormats(formats);
    bool otherEncoding = false;
    Error e = scanPart(zip, sheetPart, sheetProgress, scanner, &otherEncoding);
    if (otherEncoding) {
        table = SheetTable();
        table.setTextLimit(SheetTable::maxTextChars() - shared.textSize());
        SheetHandler handler(table, shared, formats);
        bool stopped = false;
        e = readXmlPart(
            zip, sheetPart, sheetProgress, [&handler](QXmlStreamReader &xml) { return handler(xml); }, &stopped);
        if (stopped && handler.tooLarge)
            e = Error::TooLarge;
    }
    if (e != Error::None)
        return e;
    table.endRow();
    return Error::None;
}

SpreadsheetReader::Error SpreadsheetReader::readOds(const QString &path, SheetTable &table, QString *detail,
                                                    const Progress &progress)
{
    ZipArchive zip;
    if (const Error opened = openArchive(zip, path, detail); opened != Error::None)
        return opened;
    const QString content = QStringLiteral("content.xml");
    if (!zip.contains(content))
        return Error::NotWorkbook;
    OdsContentScanner scanner(&table);
    bool otherEncoding = false;
    // Once the first sheet ended, the rest of the document is not read.
    const Error e = scanPart(zip, content, progress, scanner, &otherEncoding, [&] { return scanner.sheetEnded(); });
    // OpenDocument is always UTF-8.
    if (otherEncoding)
        return Error::Damaged;
    if (e != Error::None)
        return e;
    // A document that ended without a sheet.
    return scanner.sheetEnded() ? Error::None : Error::NoSheets;
}

SpreadsheetReader::Error SpreadsheetReader::readXls(const QString &path, SheetTable &table, QString *detail,
                                                    const Progress &progress)
{
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
        return Error::CannotOpen;
    // freexl reads the whole workbook when it opens it.
    if (QFileInfo(path).size() > maxInflatedBytes())
        return Error::TooLarge;
    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    // freexl asks to be closed even when opening failed.
    struct Closer
    {
        const void *&h;
        ~Closer()
        {
            if (h)
                freexl_close(h);
        }
    } closer{handle};
    if (opened != FREEXL_OK) {
        if (detail)
            *detail = QStringLiteral("freexl %1").arg(opened);
        return Error::NotWorkbook;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return Error::NoSheets;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK)
        return Error::NoSheets;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        return Error::Damaged;
    if (static_cast<qint64>(rows) * columns > maxCells())
        return Error::TooLarge;
    // freexl gives a number without the format that makes its text (an employee code shown as 000037).
    XlsCellFormats formats;
    formats.read(path);
    for (int i = 0; i < formats.mergedRanges(); ++i)
        table.addMergedRange();
    const auto number = [&formats](unsigned int r, unsigned short c, const QString &typed) {
        const QString format = formats.formatAt(r, c);
        return format.isEmpty() ? typed : formattedNumber(typed, format);
    };
    for (unsigned int r = 0; r < rows; ++r) {
        if (progress && r % 64 == 0 && !progress(static_cast<int>(qint64(r) * 1000 / std::max(1u, rows))))
            return Error::Cancelled;
        table.beginRow();
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                continue;
            bool kept = true;
            switch (value.type) {
            case FREEXL_CELL_INT: kept = table.addCell(c, number(r, c, QString::number(value.value.int_value))); break;
            case FREEXL_CELL_DOUBLE: kept = table.addCell(c, number(r, c, numberText(value.value.double_value))); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // A shared string shown by many cells: the text bound stops the copies, not the memory.
                if (value.value.text_value) {
                    const char *text = value.value.text_value;
                    const size_t length = strnlen(text, static_cast<size_t>(SheetTable::maxCellChars()) * 4 + 1);
                    kept = table.addCell(c, QString::fromUtf8(text, static_cast<qsizetype>(length)));
                }
                break;
            default: break;
            }
            if (!kept)
                return Error::TooLarge;
        }
        table.endRow();
    }
    return Error::None;
}

SpreadsheetReader::Error SpreadsheetReader::readCsv(const QString &path, SheetTable &table, const Progress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error::CannotOpen;
    if (file.size() > maxInflatedBytes())
        return Error::TooLarge;
    // An empty file is an empty table, and must be settled here because a mapping of zero bytes
    // fails.
    if (file.size() == 0)
        return Error::None;
    // Mapped, not copied: the file is decoded and read a slice at a time, and the pages read are let go as
    // the reading moves on, so a file of hundreds of megabytes never sits in the program's memory.
    const qsizetype size = static_cast<qsizetype>(file.size());
    uchar *mapped = file.map(0, size);
    if (mapped) {
        const qsizetype page = sysconf(_SC_PAGESIZE);
        qsizetype released = 0;
        return CsvReader::readBytes(
            QByteArrayView(reinterpret_cast<const char *>(mapped), size), table, progress, [&](qsizetype upTo) {
                // Rounded down to whole pages, since the page being read is still needed: with
                // pages of 4096 bytes, upTo 10000 releases up to 8192. released moves on only when
                // madvise succeeds, so a failed range is tried again with the next one.
                const qsizetype end = upTo / page * page;
                if (end > released &&
                    madvise(mapped + released, static_cast<size_t>(end - released), MADV_DONTNEED) == 0)
                    released = end;
            });
    }
    // Some file systems cannot map a file; it is then read whole, within the size tested above.
    const QByteArray bytes = file.readAll();
    return CsvReader::readBytes(bytes, table, progress);
}

SpreadsheetReader::Error SpreadsheetReader::parseCsv(QStringView text, SheetTable &table, const Progress &progress)
{
    return CsvReader::readText(text, table, progress);
}

QString SpreadsheetReader::numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Whole numbers are written without a point or exponent. Zero leaves here too, which the
    // logarithm below relies on.
    if (value == std::trunc(value) && std::fabs(value) < 1e21)
        return QString::number(value, 'f', 0);
    // Fifteen significant digits, as a spreadsheet keeps them, written out without an exponent.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // The places after the point are what remains of fifteen digits: 1234.5 has exponent 3 and
    // gets 11 places, then loses its zeros again. 0.1 + 0.2 has exponent -1 and gets 15, which
    // turns 0.30000000000000004 into 0.3.
    QString text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 340));
    // Zeros are dropped only behind a point. 100000000000000.25 has exponent 14 and no places
    // left, and its text "100000000000000" must keep its zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString SpreadsheetReader::numberText(const QString &written)
{
    const QString trimmed = written.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok)
        return written;
    // Brings the different spellings of a whole number to one form: "12.0" gives 12 and "1.5E+3"
    // gives 1500.
    if (value == std::trunc(value))
        return numberText(value);
    const bool exponent = trimmed.contains(QLatin1Char('e'), Qt::CaseInsensitive);
    int digits = 0;
    bool leading = true;
    for (const QChar ch : trimmed) {
        if (!ch.isDigit())
            continue;
        // Zeros before the first other digit do not count as significant, on either side of the
        // point: 0.00125 has three digits.
        if (leading && ch == QLatin1Char('0'))
            continue;
        leading = false;
        ++digits;
    }
    // More than fifteen digits are the trace of binary rounding, as in 0.30000000000000004 with
    // its 17, and are rounded away. A shorter number without exponent stays as written, so "12.50"
    // keeps its last zero.
    if (exponent || digits > 15)
        return numberText(value);
    return trimmed;
}

int SpreadsheetReader::columnOfReference(QStringView reference)
{
    int column = 0;
    int letters = 0;
    for (const QChar ch : reference) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        // Letters are digits from 1 to 26 in base 26, so the result is one too high for a column
        // counted from 0. "BC12" gives 2, then 2 * 26 + 3 = 55, and returns 54; "XFD" returns
        // 16383.
        column = column * 26 + (u - u'A' + 1);
        // A fourth letter is no column of a sheet; giving up here also keeps a long run of letters
        // from overflowing column.
        if (++letters > 3)
            return -1;
    }
    return letters ? column - 1 : -1;
}

QString SpreadsheetReader::formattedNumber(const QString &number, QStringView formatCode)
{
    // Zeros a format may pad to: more is no format anyone uses, and would only make text.
    constexpr int kMaxDigits = 30;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || !std::isfinite(value) || formatCode.isEmpty() || formatCode.size() > 255)
        return number;
    // The sections for positive numbers, negative ones, zero, text; a negative number in a section of its
    // own is shown without its sign (the section writes it, as brackets or a minus).
    QList<QStringView> sections;
    {
        qsizetype start = 0;
        bool quoted = false;
        for (qsizetype i = 0; i < formatCode.size(); ++i) {
            const QChar c = formatCode[i];
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else if (!quoted && c == QLatin1Char('\\'))
                ++i;
            else if (!quoted && c == QLatin1Char(';')) {
                sections << formatCode.sliced(start, i - start);
                start = i + 1;
            }
        }
        sections << formatCode.sliced(std::min(start, formatCode.size()));
    }
    const bool ownNegative = value < 0 && sections.size() > 1;
    const QStringView section = ownNegative ? sections[1] : sections[0];

    QString prefix;
    QString suffix;
    int integerZeros = 0;
    int decimalZeros = 0;
    int decimalPlaces = 0;
    bool placeholders = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString &literal = placeholders ? suffix : prefix;
        if (c == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return number;
            literal += section.sliced(i + 1, close - i - 1);
            i = close;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                literal += section[++i];
        } else if (c == QLatin1Char('[')) {
            // A colour or a condition; a currency or locale ([$¥-804]) would need guessing.
            const qsizetype close = section.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0 || section.sliced(i + 1).startsWith(QLatin1Char('$')))
                return number;
            i = close;
        } else if (c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the width of a character, or a fill: no text
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
            if (placeholders && !suffix.isEmpty())
                return number; // digits on both sides of text: a pattern such as a phone layout
            placeholders = true;
            if (afterPoint) {
                ++decimalPlaces;
                decimalZeros += c == QLatin1Char('0') ? 1 : 0;
            } else if (c == QLatin1Char('0')) {
                ++integerZeros;
            }
        } else if (c == QLatin1Char('.')) {
            if (afterPoint)
                return number;
            afterPoint = true;
            placeholders = true;
        } else if (c == QLatin1Char(',')) {
            // Thousands separators are left out.
        } else if (c.isLetter() || c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('@') ||
                   c == QLatin1Char(':')) {
            // General, dates and times, percentages, fractions, exponents, text.
            return number;
        } else {
            literal += c;
        }
    }
    if (!placeholders || integerZeros > kMaxDigits || decimalPlaces > kMaxDigits)
        return number;
    QString digits = QString::number(std::fabs(value), 'f', decimalPlaces);
    if (decimalPlaces > decimalZeros) {
        while (digits.endsWith(QLatin1Char('0')) && digits.size() - digits.indexOf(QLatin1Char('.')) - 1 > decimalZeros)
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype integerDigits = point < 0 ? digits.size() : point;
    if (integerDigits < integerZeros)
        digits.prepend(QString(integerZeros - integerDigits, QLatin1Char('0')));
    const bool negative = value < 0 && !ownNegative && std::any_of(digits.begin(), digits.end(), [](QChar d) {
                              return d > QLatin1Char('0') && d <= QLatin1Char('9');
                          });
    return prefix + (negative ? QStringLiteral("-") : QString()) + digits + suffix;
}
