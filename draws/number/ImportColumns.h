#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

class QIODevice;

class SheetTable;

// What the number draw takes from a spreadsheet: which column holds the participants, the row its data
// starts at (below a title and the column captions), and the participant list made from the chosen column.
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
    // The first row that holds participants rather than a title or the column captions: below the last
    // row above the data whose cells are text where the column below holds numbers or phone numbers (a
    // merged title such as "2025年会抽奖名单" over "姓名 / 手机 / 部门"); in a sheet without such a
    // column, below the last of the first rows with a caption word (手机, 号码, phone, name...). 0 when
    // the data starts at once. Only the first rows are looked at.
    static int guessFirstRow(const SheetTable &table);
    // The rows looked at for a caption row at the most.
    static constexpr int maxTitleRows() { return 20; }

    // The rows a participant list gets from the column: its non-empty cells from firstRow on.
    static qint64 entryCount(const SheetTable &table, int column, int firstRow);
    // An entry as a line of the participant file: a line break inside a cell becomes a space and a zero
    // character or 0x1A is dropped, so one cell stays one entry and the file is read to its end.
    static QString entryText(QStringView cell);
    // The participant file of the column: UTF-8 with a byte-order mark (lossless, and read as UTF-8 by
    // the imported-list reader whatever the entries are), every entry followed by CRLF.
    static QByteArray participantFile(const SheetTable &table, int column, int firstRow);
    // The same written to a device in slices; progress gets thousandths and returns false to stop.
    // False when stopped or a write failed.
    static bool writeParticipants(QIODevice &device, const SheetTable &table, int column, int firstRow,
                                  const std::function<bool(int)> &progress = {});
};
