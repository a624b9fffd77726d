#pragma once
#include "formats/MarkupScanner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

class SheetTable;

// The two big parts of an .xlsx workbook, its worksheet and its shared strings, read by the fast scanner
// (see MarkupScanner). Anything not UTF-8 is left to the general reader (see SpreadsheetReader).
//
// The text of a cell more than SheetTable allows is too large, a cell past column XFD too. A number
// whose cell has a number format that makes its text (zero-padding such as 000000) is written as the
// format shows it.
class SheetXmlScanner : public MarkupScanner
{
public:
    enum class Part { Worksheet, SharedStrings };

    // The worksheet's cells go into table; shared(i) gives shared string i. For the shared strings each
    // string goes to addShared.
    SheetXmlScanner(SheetTable *table, std::function<QStringView(qsizetype)> shared);
    // addShared returns false when the strings are over their bound.
    explicit SheetXmlScanner(std::function<bool(const QString &)> addShared);

    // The number format of each cell style (the worksheet's s="…"), by style; empty where the number is
    // shown as typed.
    void setCellFormats(std::vector<QString> formats) { m_formats = std::move(formats); }

private:
    enum class CellType { Number, Shared, Inline, Boolean, Text };

    void startElement(QByteArrayView name, QByteArrayView attributes, bool empty) override;
    void endElement(QByteArrayView name) override;
    void characters(QByteArrayView text) override;
    void finishCell();
    // Adds text of a value or string, within the bound of one cell's markup.
    void appendText(QByteArrayView text);
    bool addCell(QStringView text);

    Part m_part;
    SheetTable *m_table = nullptr;
    std::function<QStringView(qsizetype)> m_shared;
    std::function<bool(const QString &)> m_addShared;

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
    int m_style = -1;
    std::vector<QString> m_formats;
};
