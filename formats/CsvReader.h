#pragma once
#include "formats/SpreadsheetReader.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

class SheetTable;

// Comma-separated text into a SheetTable, fed piece by piece, so a file of hundreds of megabytes is never
// held decoded as a whole: fields separated by commas (or semicolons or tabs, when the first line has those
// and no comma), quoted fields with embedded separators, doubled quotes and line breaks, records ending in
// CRLF, LF or CR. A quote opens a quoted field only at the field's start.
//
// A field is bounded while it is read (32,767 characters, as a spreadsheet program keeps in a cell), and
// every cell counts against the table's bounds as it is added: a file of one endless line stops at the
// bound, not at its end.
class CsvReader
{
public:
    using Error = SpreadsheetReader::Error;
    using Progress = SpreadsheetReader::Progress;

    CsvReader(SheetTable &table, QChar separator);

    // False once something passed a bound: the rest is not read.
    bool feed(QStringView text);
    // The end of the text: a last record without its line end is kept.
    bool finish();
    bool tooLarge() const { return m_tooLarge; }

    // The separator a text's first line asks for.
    static QChar separatorOf(QStringView firstLine);

    // A whole file's bytes: cut at its first zero byte or 0x1A, a UTF-8 byte-order mark dropped, UTF-8 when
    // it is valid UTF-8 and GBK otherwise, decoded and read a slice at a time. consumed(n) tells that the
    // first n bytes are done with for now (a mapped file lets their pages go).
    static Error readBytes(QByteArrayView bytes, SheetTable &table, const Progress &progress = {},
                           const std::function<void(qsizetype)> &consumed = {});
    // Text already decoded.
    static Error readText(QStringView text, SheetTable &table, const Progress &progress = {});

private:
    void addField();
    void endRecord();

    SheetTable &m_table;
    QChar m_separator;
    QString m_field;
    int m_column = 0;
    bool m_rowOpen = false;
    bool m_quoted = false;
    // Inside quotes a '"' was the last character: the next one tells whether it was a doubled quote.
    bool m_quoteSeen = false;
    // A record ended at CR: an LF right after it belongs to the same line end.
    bool m_afterCr = false;
    bool m_tooLarge = false;
};
