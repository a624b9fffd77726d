#pragma once
// The prize quantity texts of the game panels (wheel, eggs, dice, poker): the panels' edit boxes are the prize
// table, and a screen decides from their texts whether a prize is still there.
//
// How a screen uses it: isAvailable() on the quantity box's text before giving a prize, decreased() to write the
// box back after a win, allUsedUp() on every box of the table for the end of the activity. A panel writes every
// quantity back as canonicalQuantity() when it saves, so that the panel's check and the screen's rule read the
// same number; ratioFromText() reads the N of a ratio rule.
#include <QString>
#include <QStringList>

class PrizeQuantity
{
public:
    // A typed number: decimal, surrounding blanks ignored, anything else (and infinity or NaN) reads as 0.
    static double readNumber(const QString &text);
    // A prize is still available while its quantity text sorts after "0", byte by byte: "1", "12", "05" and "0.5"
    // are; "0", "", "-1" and " 1" are not. A quantity below 0 therefore counts as used up.
    static bool isAvailable(const QString &quantityText);
    // Every quantity used up: the end of the activity.
    static bool allUsedUp(const QStringList &quantityTexts);
    // The quantity after a win: its number minus 1, as decimal text.
    static QString decreased(const QString &quantityText);
    // The quantity as the panel writes it back on save: its number as plain decimal text ("007" → "7",
    // " 2" and "+2" → "2", a text that is not a number → "0"); a number below 0 can never be given and becomes "0".
    static QString canonicalQuantity(const QString &quantityText);
    // The N of a ratio rule from its edit box: the whole part of the number; below 1 or not a number gives 1, so
    // that every play wins rather than a cycle that can never come round.
    static int ratioFromText(const QString &text);

private:
    static QString decimal(double value);
};
