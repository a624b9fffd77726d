#pragma once
#include <QString>
#include <optional>

// The small text rules of the number draw, apart from any widget so that tables of cases can check them.
namespace NumberRules {

// A typed number: decimal, surrounding blanks ignored; a text that is not a number reads as 0.
double readNumber(const QString &text);

// The draw time as the screen matches it: the hour and the minute each as the last two characters of
// "00" followed by the box text, then "时" and "分" (9 and 5 give "09时05分", 123 gives hour "23").
QString drawTimeText(const QString &hourText, const QString &minuteText);

// The form of a clock moment that is compared with the draw time.
QString drawTimeOf(int hour, int minute);

// An entry of 11 GBK bytes or more shows its first 3 bytes, "****" and its last 4 bytes; a shorter one
// shows unchanged. A Chinese character is never cut in half: only whole characters fit into the 3 and 4.
QString maskNumber(const QString &entry);

// Whether counting a manual quantity down by one per winner ever brings its text to exactly "0". A text
// such as "2.5", "00", "-1" or "abc" never gets there.
bool countsDownToZero(const QString &quantityText);

// The quantity text after one more winner: the number minus one, as decimal text.
QString countDown(const QString &quantityText);

// The quantity text when a winner's place is given back (a forfeit): the number plus one, as decimal text.
QString countUp(const QString &quantityText);

// "每次抽出": winners drawn at once, a whole number from 1 to 100 (a blank box is 1); nullopt otherwise.
std::optional<int> perPress(const QString &text);
constexpr int maxPerPress()
{
    return 100;
}

// Removes ordinary and full-width spaces everywhere in the text (the customer entry box).
QString withoutSpaces(const QString &text);

// Removes ordinary and full-width spaces at both ends (the generator's prefix).
QString trimSpaces(const QString &text);

// Upper-cases the ASCII letters only.
QString asciiUpper(const QString &text);

} // namespace NumberRules
