#pragma once
#include <QJsonObject>
#include <QString>
#include <QList>
#include <functional>

class QObject;
class QWidget;

// The controls of a settings panel that the event file keeps, found by their object names: every named line
// edit an operator can type into, every checkable button (radio buttons, check boxes), combo box, spin box and
// time box under the panel. A control added to a panel is kept without a word more; a part of a panel that
// keeps its settings elsewhere (the phone sign-in box) carries the property kNotKept.
//
// Values go into a JSON object by object name: text for a line edit, true/false for a button, the index of a
// combo box, the number of a spin box, "HH:mm:ss" for a time box.
class KeptControls
{
public:
    static constexpr const char *kNotKept = "prizedrawNotKept";

    // A panel's own rule for a box's text (a quantity must be a number in range); true when the text may stand.
    using Check = std::function<bool(const QString &name, const QString &text)>;

    static QJsonObject capture(const QWidget *panel);
    // A panel's setup with its controls under "controls", and putting those back from a setup and its defaults.
    static QJsonObject setupOf(const QWidget *panel);
    static bool restore(QWidget *panel, const QJsonObject &setup, const QJsonObject &defaults, const Check &check = {});
    // A check that holds these boxes to numbers from low to high; any other box may hold any text.
    static Check numbers(const QList<const QWidget *> &boxes, double low = -1e9, double high = 1e9);

    // The usual check of a number box: empty, or a decimal number from low to high.
    static bool isNumberText(const QString &text, double low, double high);

    // Puts the values back. A value that is missing, of the wrong kind, refused by its control (validator,
    // range, length) or by `check` takes the control's value from `defaults` instead. False when a value
    // there could not be used; a missing one (a control newer than the file) is no failure.
    static bool apply(QWidget *panel, const QJsonObject &values, const QJsonObject &defaults, const Check &check = {});

    // Calls `changed` whenever a kept control changes: typed true when the operator typed it into a line edit
    // (which the caller may gather), false for a click or a change made by the program (a draw lowering a
    // quantity), which the caller writes at once.
    static void watch(QWidget *panel, QObject *context, const std::function<void(bool typed)> &changed);
};
