#pragma once
// What the dice decide, apart from any widget: which die face a points character stands for, how a face
// double-click rewrites a points text, the six arrangements of a throw and which prize a throw wins. The
// panel and the screen read their controls, ask here and show the answer.
#include <QString>

#include <array>
#include <functional>

class DiceRules
{
public:
    static constexpr int kPrizes = 3;
    static constexpr int kDice = 3;

    // The face a points character stands for (1 to 6); 0 for any other character, which has no picture and
    // can never match a throw.
    static int faceOf(QChar c);
    // The face shown for position p (1-based) of a points text; 0 when the text is shorter or the character
    // is not a face.
    static int faceAt(const QString &points, int position);

    // A face double-click: the points text with the face at position p (1, 2 or 3). A text of three or more
    // characters keeps every other character; a shorter one is rebuilt from what it has: the face, then the
    // last two characters (p 1); the first, the face, the last (p 2); the first two, then the face (p 3).
    static QString pointsWithFace(const QString &points, int position, int face);
    // The shared face counter after a double-click: 1, 2, …, 6, 1, …
    static int nextFace(int counter) { return counter >= 6 || counter < 0 ? 1 : counter + 1; }

    // The thrown faces as text, d1 d2 d3.
    static QString thrownText(const std::array<int, kDice> &faces);
    // The six arrangements of a thrown text, in the order they are tried: d1d2d3, d1d3d2, d2d3d1, d2d1d3,
    // d3d2d1, d3d1d2. Repeated digits give equal arrangements; all six are kept.
    static std::array<QString, 6> arrangements(const QString &thrown);
    // The first prize (1 to 3) whose points text contains an arrangement: arrangements in order, and for
    // each the prizes in class order. 0 when none matches.
    static int matchedPrize(const QString &thrown, const std::array<QString, kPrizes> &points);

    enum class Outcome {
        Win,     // the matched prize is still available: it is won
        Rethrow, // the matched prize is used up: the participant throws again
        NoWin    // nothing matched
    };
    struct Result
    {
        Outcome outcome = Outcome::NoWin;
        int prize = 0; // the matched prize, also when it is used up; 0 when nothing matched
    };
    // The first match decides: a used-up prize gives a re-throw even when a later prize would match too.
    static Result evaluate(const QString &thrown, const std::array<QString, kPrizes> &points,
                           const std::function<bool(int prize)> &available);
};
