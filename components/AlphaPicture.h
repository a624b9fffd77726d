#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Shows a picture with an alpha channel in an existing child window, blended over whatever lies beneath
// the window. One object may serve several windows in turn: the picture and its layout are kept on the
// window itself, so each window keeps its own picture after the object has moved on.
class AlphaPicture : public QObject
{
    Q_OBJECT
public:
    // Natural size at the top-left corner (also any unknown value), stretched, or fitted and centred.
    enum LayoutMode { Natural = 0, Stretch = 1, Fit = 2 };

    explicit AlphaPicture(QObject *parent = nullptr);

    // Makes the window a served window (once) and remembers it; a null window does nothing.
    void attachWindow(QWidget *window, const QImage &picture = QImage());
    // A new transparent child window of the given geometry, attached.
    QWidget *createPictureWindow(QWidget *parent, int left, int top, int width, int height);

    void setImage(const QImage &picture);
    // Bytes that cannot be decoded clear the picture, so the window shows only what lies beneath it.
    void setImageBytes(const QByteArray &bytes);
    void setLayoutMode(int mode);

    QWidget *window() const { return m_window; }
    bool isValid() const { return !m_window.isNull(); }
    void setTooltip(const QString &text);
    void redraw();

    // The picture a window shows (null when none), and whether the window has been attached.
    static QImage imageOf(const QWidget *window);
    static bool isServed(const QWidget *window);

    // Where a picture of size `picture` is drawn inside `area` for a layout mode.
    static QRect placement(QSize picture, QSize area, int mode);

private:
    QPointer<QWidget> m_window;
};
