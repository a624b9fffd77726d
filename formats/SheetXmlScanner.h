#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

class SheetTable;

// A fast reader of the two big parts of an .xlsx workbook, its worksheet and its shared strings, fed
// piece by piece as they inflate. A million-row sheet is over a hundred megabytes of markup: a general
// XML reader takes seconds for it, while these parts use a small, fixed set of elements that can be
// picked out of the UTF-8 bytes directly. Only the five predefined entities and character references
// are understood; no document type is read, so no entity can expand. Anything not UTF-8 is left to
// the general reader (see SpreadsheetReader).
//
// Every step is linear in the bytes fed, and what is held between pieces is bounded: a tag, comment or
// character data of more than a megabyte is broken markup, the text of a cell more than SheetTable
// allows is too large, a cell past column XFD too. A malformed reference ('&' not followed by one of the
// entities or a character reference and ';') is broken markup, as XML has it, refused where it stands.
class SheetXmlScanner
{
public:
    enum class Part { Worksheet, SharedStrings };

    // The worksheet's cells go into table; shared(i) gives shared string i. For the shared strings each
    // string goes to addShared.
    SheetXmlScanner(SheetTable *table, std::function<QStringView(qsizetype)> shared);
    // addShared returns false when the strings are over their bound.
    explicit SheetXmlScanner(std::function<bool(const QString &)> addShared);

    // False when the markup is broken or something is over its bound: reading stops.
    bool feed(QByteArrayView piece);
    // Whether the part's root element ended (a cut-off part did not).
    bool complete() const { return m_ended && m_pending.isEmpty(); }
    bool tooLarge() const { return m_tooLarge; }
    bool broken() const { return m_broken; }

    // Text with the predefined entities and character references replaced; nullopt for a malformed
    // reference.
    static std::optional<QString> decode(QByteArrayView utf8);

    // The most markup one tag, comment or piece of character data may take.
    static constexpr qsizetype maxMarkupBytes() { return qsizetype(1) << 20; }

private:
    enum class CellType { Number, Shared, Inline, Boolean, Text };

    bool tag(QByteArrayView inner);
    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty);
    void endElement(QByteArrayView name);
    void finishCell();
    // Adds text of a value or string, within the bound of one cell's markup.
    void appendText(QByteArrayView text);
    bool addCell(QStringView text);
    static QByteArrayView attribute(QByteArrayView attributes, QByteArrayView name);

    Part m_part;
    SheetTable *m_table = nullptr;
    std::function<QStringView(qsizetype)> m_shared;
    std::function<bool(const QString &)> m_addShared;

    QByteArray m_pending;
    QByteArray m_value;
    QByteArray m_inline;
    QString m_number;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    bool m_inText = false;
    int m_phonetic = 0;
    int m_column = 0;
    int m_nextColumn = 0;
    CellType m_type = CellType::Number;
    bool m_ended = false;
    bool m_tooLarge = false;
    bool m_broken = false;
};
