#pragma once
#include "platform/Dialogs.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

// The message box of the system: a title strip, one of our four icons, the text and its buttons, in the house
// look. Its size follows the window it belongs to: over a draw screen shown on a large display the lettering,
// the icon and the box grow with the screen's presentation scale, so a message reads from across the room as
// well as the screen does. It stands clear of the part of the screen the message is about.
//
// It draws its own title strip instead of the window manager's: the draw screens and the console are frameless,
// a decorated box over them would look foreign, and without a frame its position on the screen is exact.
class MessageBox : public QDialog
{
    Q_OBJECT
public:
    // Sizes in pixels at one presentation scale.
    struct Metrics
    {
        int fontPixels = 14;
        int iconPixels = 40;
        int textMinWidth = 220;
        int textMaxWidth = 420;
        int padding = 14;
    };
    // The console's sizes at the least; above that, the draw screens' 1024×768 design sizes times the scale.
    static Metrics metrics(double presentationScale);

    // Where a box of `box` size stands in `area`: centred, unless that covers `keepClear` (kept `gap` away
    // from); then just below it, above it, to its right or to its left, the first of these that lies within the
    // area; failing all, the place that covers the least of it.
    static QPoint placement(const QSize &box, const QRect &area, const QRect &keepClear, int gap);

    // language: 1 Chinese, 2 English (the button captions).
    MessageBox(QWidget *parent, const MessageRequest &request, int language);

    // The button that closed the box; closing it otherwise (Esc) answers No, Cancel or, with a lone OK, Ok.
    MessageAnswer answer() const { return m_answer; }
    const Metrics &usedMetrics() const { return m_metrics; }
    QLabel *textLabel() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void addButton(MessageAnswer answer, const QString &caption, bool isDefault);
    QString styleSheet() const;

    Metrics m_metrics;
    MessageAnswer m_answer = MessageAnswer::Ok;
    MessageAnswer m_escapeAnswer = MessageAnswer::Ok;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QWidget *m_buttonRow = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_yesNo = false;
};
