/*
 * Guesses where the participants stand in a sheet and turns the chosen column into a participant
 * list. Both guesses sort cell texts with the same small tests (mobile, phone-like, numeric,
 * caption word) and read at most the first 200 rows of the offered columns. The column and first
 * row then go to entryCount() and writeParticipants(), which passes each non-empty cell through
 * entryText(). Nothing is kept between calls.
 */
#include "draws/number/ImportColumns.h"

#include "formats/SheetTable.h"

#include <QBuffer>

#include <algorithm>
#include <vector>

namespace {

// Rows looked at for the guesses.
constexpr int kSampleRows = 200;

// Reads the text as a C-locale number: "12.5" and "1e3" pass, "1,234" does not.
bool isNumeric(QStringView text)
{
    bool ok = false;
    static_cast<void>(text.trimmed().toDouble(&ok));
    return ok;
}

bool digitsOnly(QStringView text)
{
    const QStringView t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

// Counts ASCII digits and skips separators, parentheses included; a + may stand only in front.
// "2025-01-15" has 8 digits and so passes too.
bool ImportColumns::looksLikePhone(QStringView text)
{
    const QStringView t = text.trimmed();
    int digits = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('+') && i == 0)
            continue;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('(') &&
                 c != QLatin1Char(')'))
            return false;
    }
    return digits >= 7 && digits <= 15;
}

bool ImportColumns::looksLikeMobile(QStringView text)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c != QLatin1Char('+') && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    }
    // The country code goes only when 13 digits are there: "86 139 0000 0000" becomes 13900000000,
    // while 11 digits that start with 86 stay whole and fail the test for a leading 1.
    if (digits.size() == 13 && digits.startsWith(QLatin1String("86")))
        digits.remove(0, 2);
    // The length is tested first, so an empty text never reaches digits[0].
    return digits.size() == 11 && digits[0] == QLatin1Char('1') && digits[1] >= QLatin1Char('3');
}

int ImportColumns::guessColumn(const SheetTable &table)
{
    const int rows = std::min(table.rowCount(), kSampleRows);
    const int columns = std::min(table.columnCount(), offeredColumns());
    int best = -1;
    qint64 bestScore = 0;
    // Mobile numbers weigh most, then other phone-like values, then plain digits.
    for (int c = 0; c < columns; ++c) {
        // The weights cannot spill over within 200 rows: plain digits reach 200 at most, below one
        // phone-like value (1000), and those reach 200000, below one mobile number (1000000). A
        // single mobile number therefore beats a column without any.
        qint64 score = 0;
        for (int r = 0; r < rows; ++r) {
            const QStringView v = table.cellView(r, c);
            if (looksLikeMobile(v))
                score += 1000000;
            else if (looksLikePhone(v))
                score += 1000;
            else if (digitsOnly(v))
                score += 1;
        }
        // Strictly greater, so the leftmost of equal columns wins and a score of 0 never chooses
        // one.
        if (score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    if (best >= 0)
        return best;
    for (int c = 0; c < columns; ++c) {
        if (best < 0 || table.filledCells(c) > table.filledCells(best))
            best = c;
    }
    // Without columns best is still -1; the caller gets 0.
    return std::max(best, 0);
}

namespace {

// A cell that names its column: a caption word in it (手机, 号码, phone, name...).
bool isCaption(QStringView cell)
{
    static const char *const captions[] = {"手机", "电话",  "号码",   "姓名", "名字", "名单",   "编号", "序号",
                                           "会员", "phone", "mobile", "tel",  "name", "number", "no.",  "id"};
    const QString text = cell.trimmed().toString();
    // Long texts and plain numbers name no column.
    if (text.isEmpty() || text.size() > 20 || isNumeric(text))
        return false;
    for (const char *caption : captions) {
        const QString word = QString::fromUtf8(caption);
        // An English word must be the whole cell or be followed by a space, so "id" does not hit
        // "Idea" but "phone" hits "Phone 2". A Chinese word may stand anywhere, as 电话 does in
        // 联系电话.
        const bool hit = word.at(0).unicode() < 128 ? text.compare(word, Qt::CaseInsensitive) == 0 ||
                                                          text.startsWith(word + QLatin1Char(' '), Qt::CaseInsensitive)
                                                    : text.contains(word);
        if (hit)
            return true;
    }
    return false;
}

bool isNumberLike(QStringView cell)
{
    return ImportColumns::looksLikePhone(cell) || isNumeric(cell);
}

} // namespace

// Finds the last title or caption row above the data and returns the row after it. With a title in
// row 0, 姓名 and 手机 in row 1 and numbers from row 2, dataStart is 2, caption ends at 1 and the
// result is 2.
int ImportColumns::guessFirstRow(const SheetTable &table)
{
    const int rows = std::min(table.rowCount(), kSampleRows);
    const int columns = std::min(table.columnCount(), offeredColumns());
    // The columns whose values from their first number on are mostly numbers or phone numbers, and the
    // first row holding one: the data starts there at the latest.
    std::vector<int> numberColumns;
    // Stays at rows when no column holds numbers; the search below then covers up to
    // maxTitleRows() rows for caption words.
    int dataStart = rows;
    for (int c = 0; c < columns; ++c) {
        int numbers = 0;
        int filled = 0;
        int first = -1;
        for (int r = 0; r < rows; ++r) {
            const QStringView v = table.cellView(r, c);
            const bool number = isNumberLike(v);
            if (number && first < 0)
                first = r;
            // Cells above the first number are not counted, so titles and captions do not weigh
            // against the column; blank cells do not either.
            if (first < 0 || v.trimmed().isEmpty())
                continue;
            ++filled;
            numbers += number ? 1 : 0;
        }
        // More than half is needed: 1 number in 2 filled cells is not enough, 2 in 3 is.
        if (first >= 0 && numbers * 2 > filled) {
            numberColumns.push_back(c);
            dataStart = std::min(dataStart, first);
        }
    }
    const int titleRows = std::min(dataStart, maxTitleRows());
    int caption = -1;
    for (int r = 0; r < titleRows; ++r) {
        // The test caption < r ends a row at its first hit, yet later rows are still searched, so
        // the lowest such row wins.
        for (int c = 0; c < columns && caption < r; ++c) {
            const QStringView v = table.cellView(r, c);
            const bool numberColumn = std::find(numberColumns.begin(), numberColumns.end(), c) != numberColumns.end();
            // Text over a column of numbers, or a caption word anywhere.
            if ((numberColumn && !v.trimmed().isEmpty() && !isNumberLike(v)) || isCaption(v))
                caption = r;
        }
    }
    return caption + 1;
}

qint64 ImportColumns::entryCount(const SheetTable &table, int column, int firstRow)
{
    // Starts from the count of the whole column and takes off the filled cells above firstRow, so
    // only the skipped rows are visited here: 100 filled cells with 2 captions give 98.
    qint64 count = table.filledCells(column);
    for (int r = 0; r < std::min(firstRow, table.rowCount()); ++r) {
        if (!table.cellView(r, column).isEmpty())
            --count;
    }
    return std::max<qint64>(0, count);
}

QString ImportColumns::entryText(QStringView cell)
{
    QString text;
    text.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c == QLatin1Char('\r')) {
            // CR and LF together give one space, not two: "A\r\nB" becomes "A B".
            if (i + 1 < cell.size() && cell[i + 1] == QLatin1Char('\n'))
                ++i;
            text.append(QLatin1Char(' '));
        } else if (c == QLatin1Char('\n')) {
            text.append(QLatin1Char(' '));
        } else if (c.unicode() != 0 && c.unicode() != 0x1A) {
            text.append(c);
        }
    }
    return text;
}

// Builds the whole file in memory; with no progress callback nothing can stop it part way.
QByteArray ImportColumns::participantFile(const SheetTable &table, int column, int firstRow)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeParticipants(buffer, table, column, firstRow);
    return buffer.data();
}

bool ImportColumns::writeParticipants(QIODevice &device, const SheetTable &table, int column, int firstRow,
                                      const std::function<bool(int)> &progress)
{
    // A cancel is seen after a few milliseconds of writing at the most.
    constexpr int kSlice = 8192;
    // The mark waits in the buffer and goes out with the first slice.
    QByteArray bytes("\xEF\xBB\xBF");
    const int rows = table.rowCount();
    for (int r = std::max(0, firstRow); r < rows; ++r) {
        const QStringView cell = table.cellView(r, column);
        if (!cell.isEmpty()) {
            const QString entry = entryText(cell);
            // A cell of nothing but dropped characters is left with no text and must not become a
            // blank line.
            if (!entry.isEmpty()) {
                bytes.append(entry.toUtf8());
                bytes.append("\r\n", 2);
            }
        }
        // Slices are counted in rows, filled or not, so a long empty stretch still reports
        // progress and can be cancelled. With 10000 rows progress gets 819 after row 8191 and 1000
        // after the last.
        if (r % kSlice == kSlice - 1 || r == rows - 1) {
            // A short write counts as a failure; slices already written stay on the device.
            if (device.write(bytes) != bytes.size())
                return false;
            bytes.clear();
            // The product is formed in 64 bits, as an int would overflow from about 2.1 million
            // rows.
            if (progress && !progress(static_cast<int>(qint64(r + 1) * 1000 / rows)))
                return false;
        }
    }
    // Bytes are left only when the loop had no row to visit (an empty table or firstRow past the
    // end); the file then holds just the byte-order mark.
    return bytes.isEmpty() || device.write(bytes) == bytes.size();
}
