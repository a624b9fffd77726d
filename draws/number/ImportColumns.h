#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

class QIODevice;

class SheetTable;

// What the number draw takes from a spreadsheet: which column holds the participants, whether the first
// row names the columns, and the participant list made from the chosen column.
class ImportColumns
{
public:
    // A phone-like value: 7 to 15 digits, perhaps led by + and split by spaces, dashes or dots.
    static bool looksLikePhone(QStringView text);
    // A mainland mobile number: 11 digits starting 13 to 19, perhaps led by +86 or 86.
    static bool looksLikeMobile(QStringView text);

    // The columns offered for the choice, from A on (a sheet may reach column XFD).
    static constexpr int offeredColumns() { return 64; }

    // Among the offered columns, the one most of whose first rows hold phone-like values; without any,
    // the column with the most digits-only values, then the fullest column. 0 for an empty table. Only the
    // first rows are looked at, so the guess takes no time whatever the size of the sheet.
    static int guessColumn(const SheetTable &table);
    // Whether the first row names the columns rather than holding a participant: a caption word (手机,
    // 号码, phone, name...) in it, or a value unlike the phone-like or numeric values below it.
    static bool guessHeader(const SheetTable &table, int column);

    // The rows a participant list gets from the column: its non-empty cells, the first row left out when
    // it is a header.
    static qint64 entryCount(const SheetTable &table, int column, bool header);
    // An entry as a line of the participant file: a line break inside a cell becomes a space and a zero
    // character or 0x1A is dropped, so one cell stays one entry and the file is read to its end.
    static QString entryText(QStringView cell);
    // The participant file of the column: UTF-8 with a byte-order mark (lossless, and read as UTF-8 by
    // the imported-list reader whatever the entries are), every entry followed by CRLF.
    static QByteArray participantFile(const SheetTable &table, int column, bool header);
    // The same written to a device in slices; progress gets thousandths and returns false to stop.
    // False when stopped or a write failed.
    static bool writeParticipants(QIODevice &device, const SheetTable &table, int column, bool header,
                                  const std::function<bool(int)> &progress = {});
};
