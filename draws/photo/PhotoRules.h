#pragma once
#include <QDateTime>
#include <QString>

// The small text rules of the photo mode, apart from any widget so that tables of cases can check them.
namespace PhotoRules {

// A typed number: decimal, surrounding blanks ignored; a text that is not a number reads as 0.
double readNumber(const QString &text);

// A tier's number of winners: the quantity read as a number and cut to its whole part (2.9 gives 2).
// Negative and absurdly large quantities give 0 and a ceiling far above any guest list.
int winnersOf(const QString &quantityText);

// The winner's phone number half hidden: the characters at positions 4 to 7 (from 1), wherever that
// text occurs in the number, become "****". A number of 3 characters or fewer stays as it is.
QString maskPhone(const QString &phone);

// A name or number as typed, on a phone or at the desk, made into what is stored and compared: control
// characters (line breaks, tabs) become blanks, invisible format characters (zero-width spaces and joiners,
// bidirectional controls, U+FEFF: Unicode's category Cf) are removed, and blanks at either end trimmed, so
// that names that look the same are the same name.
QString cleanEntry(const QString &typed);

// The name as the photo table keeps it: cut to 10 GBK bytes, never inside a character.
QString storedName(const QString &typed);
// The phone number as the table keeps it: cut to 18 GBK bytes.
QString storedPhone(const QString &typed);

// "%d年%d月%d日", then "%d时%d分%d秒" when the seconds are not zero, else "%d时%d分" when the minutes are
// not zero, else "%d时" when the hour is not zero.
QString signInTimeText(const QDateTime &moment);

// A line of the text export, without its CR LF: number, ". 姓名: ", the name padded with blanks to 10 GBK
// bytes, "   手机:", the phone padded to 11 bytes (a longer one unchanged), "   签到时间:" and the time.
QString exportLine(int number, const QString &name, const QString &phone, const QDateTime &arrived);

// The meeting name as it may stand in a file name: "/", "\" and control characters become "_", and the
// name is cut (between characters) so that the whole file name stays within maxFileBytes UTF-8 bytes.
// *refused is set when the name consists of dots only ("." and ".." name folders, not files).
QString fileSafeMeetingName(const QString &meeting, int maxFileBytes, bool *refused);

// The text export's file name: "%d年%d月%d日" + meeting name + "_records.txt" (UTF-8 on disk, at most 255
// bytes). Empty when the meeting name is refused.
QString textExportFileName(const QDate &day, const QString &meeting);

} // namespace PhotoRules
