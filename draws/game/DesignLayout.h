#pragma once
// The controls laid over a game screen's stage, placed by their rectangles in the 1024×768 design.
//
// How a screen uses it: the stage shows the design scaled by one factor and centred on any display
// (AnimationStage::setDesignSize); the screen places every control it lays over the stage with place(control,
// designRect) (or placeAt() to move a placed control), its keypad with placeKeypad(), and sizes its lettering with
// scaledPixels(). Whenever the presentation changes (a resize, another display) every control is placed again and
// relaidOut() tells the screen to redo what depends on the scale (fonts in style sheets, scaled pictures).
#include "draws/game/Keypad.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

class AnimationStage;
class QWidget;

class DesignLayout : public QObject
{
    Q_OBJECT
public:
    explicit DesignLayout(AnimationStage *stage, QObject *parent = nullptr);

    void place(QWidget *control, const QRect &design);
    // Moves a placed control to a new top-left corner (its design size kept).
    void placeAt(QWidget *control, const QPoint &designTopLeft);
    // The design rectangle a control was placed at (an invalid one for a control never placed).
    QRect designRect(QWidget *control) const;
    // The keypad's labels and edit box at their design rectangles; the edit box's font scaled from designFontPixels.
    void placeKeypad(Keypad *keypad, const KeypadLayout &design, int designFontPixels = KeypadConfig().editFontPixels);
    // A length in design pixels as shown (at least 1).
    int scaledPixels(double designPixels) const;
    AnimationStage *stage() const { return m_stage; }

public slots:
    // Places everything again for the stage's present presentation.
    void relayout();

signals:
    void relaidOut();

private:
    void applyKeypad();

    AnimationStage *m_stage;
    QHash<QWidget *, QRect> m_design;
    QPointer<Keypad> m_keypad;
    KeypadLayout m_keypadDesign;
    int m_keypadFontPixels = 22;
};
