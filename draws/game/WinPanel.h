#pragma once
// The 663×433 result panel of the game screens: a sprite on the stage that carries a congratulation (or a word of
// regret), the fields and the picture of the number block under the keypad's transparent labels.
//
// How a screen uses it: make one WinPanel per panel picture with its template name (`动画物体10` on the egg
// screen), call showAt() with the panel's corner in design pixels when a result is shown (centredIn() for a panel
// in the middle of the screen) and hide() on the reset. The keypad of the egg and poker screens lies at fixed
// places on the panel: keypadOn() gives them for a panel at a corner. The panel is always drawn above every older
// sprite; a screen's DestroyAllSprites removes it too, which isShown() notices.
#include "draws/game/Keypad.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class AnimationStage;
class SpriteTemplate;

class WinPanel
{
public:
    static constexpr int kWidth = 663;
    static constexpr int kHeight = 433;
    static QSize size() { return QSize(kWidth, kHeight); }

    // The corner that centres the panel in an area: ((W − 663) / 2, (H − 433) / 2), fractions cut off.
    static QPoint centredIn(const QSize &area);
    // The keypad of the egg and poker panels, for a panel whose top-left corner is at `corner`: the phone box at
    // (+221, +164), the digits on a 32-pixel grid from the 7 at (+304, +266), backspace at (+402, +233) and enter
    // at (+402, +332).
    static KeypadLayout keypadOn(QPoint corner);

    // The template (named `templateName`, a child of `owner`) holds the picture, scaled to 663×433 if it differs.
    WinPanel(AnimationStage *stage, const QString &templateName, const QImage &picture, QObject *owner);

    // Shows the panel with its top-left corner at `corner`, above every sprite (a panel already shown is replaced).
    void showAt(QPoint corner);
    void hide();
    bool isShown() const;
    int spriteId() const { return isShown() ? m_sprite : 0; }
    QPoint corner() const { return m_corner; }
    SpriteTemplate *spriteTemplate() const { return m_template; }

private:
    AnimationStage *m_stage;
    SpriteTemplate *m_template;
    int m_sprite = 0;
    QPoint m_corner;
};
