#pragma once
#include <QWidget>

// A transparent label of the on-screen keypad (made by Keypad; a screen never makes one itself): it shows nothing of
// its own (the keypad picture lies beneath it) except a soft light while the mouse button is held on it, and reports a
// left-button press.
class KeypadKey : public QWidget
{
    Q_OBJECT
public:
    explicit KeypadKey(const QString &name, QWidget *parent = nullptr);

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_down = false;
};
