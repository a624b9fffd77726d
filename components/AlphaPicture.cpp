/*
 * Blends a picture over a widget by taking over its paint events. The picture, layout mode and
 * served mark are dynamic properties of the window; the shared filter reads them at each paint, so
 * it needs no link back to an AlphaPicture. attachWindow must come first, because the setters act
 * on the remembered window and do nothing without one or after it is destroyed.
 */
#include "components/AlphaPicture.h"

#include "formats/Picture.h"

#include <QEvent>
#include <QPainter>

namespace {

const char *const kType = "PngControl_Type";
const char *const kImage = "PngControl_BackImage";
const char *const kLayout = "PngControl_BackType";

// Paints the picture of every served window. One filter for the whole process, so a window keeps
// painting its picture whichever AlphaPicture object last served it.
class AlphaPaintFilter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // The cast holds because attachWindow, which takes a QWidget, is what installs this
        // filter.
        auto *w = static_cast<QWidget *>(watched);
        const QImage image = w->property(kImage).value<QImage>();
        if (!image.isNull()) {
            // The window does not fill its background, so Qt has already composed what lies beneath it;
            // the picture is blended over those pixels.
            QPainter painter(w);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRect target = AlphaPicture::placement(image.size(), w->size(), w->property(kLayout).toInt());
            painter.drawImage(target, image);
        }
        // The paint event ends here even without a picture, so the window's own paintEvent does
        // not run.
        return true;
    }
};

AlphaPaintFilter &paintFilter()
{
    static AlphaPaintFilter filter;
    return filter;
}

} // namespace

AlphaPicture::AlphaPicture(QObject *parent) : QObject(parent) {}

void AlphaPicture::attachWindow(QWidget *window, const QImage &picture)
{
    if (!window)
        return;
    // A window that is already served keeps its setup, its picture and its layout; it is only
    // remembered again.
    if (!isServed(window)) {
        window->setProperty(kType, 2);
        window->setAutoFillBackground(false);
        window->setAttribute(Qt::WA_OpaquePaintEvent, false);
        window->setAttribute(Qt::WA_NoSystemBackground, true);
        window->installEventFilter(&paintFilter());
    }
    m_window = window;
    // A null picture leaves the one the window already has; setImage is the way to clear it.
    if (!picture.isNull())
        setImage(picture);
}

QWidget *AlphaPicture::createPictureWindow(QWidget *parent, int left, int top, int width, int height)
{
    auto *w = new QWidget(parent);
    w->setGeometry(left, top, width, height);
    w->show();
    attachWindow(w);
    return w;
}

void AlphaPicture::setImage(const QImage &picture)
{
    if (!m_window)
        return;
    // An invalid QVariant removes the property, so imageOf and the filter then read a null image.
    m_window->setProperty(kImage, picture.isNull() ? QVariant() : QVariant::fromValue(picture));
    redraw();
}

void AlphaPicture::setImageBytes(const QByteArray &bytes)
{
    setImage(Picture::decode(bytes));
}

void AlphaPicture::setLayoutMode(int mode)
{
    if (!m_window)
        return;
    // Until this is set the property reads as 0, which is Natural.
    m_window->setProperty(kLayout, mode);
    redraw();
}

void AlphaPicture::setTooltip(const QString &text)
{
    if (m_window)
        m_window->setToolTip(text);
}

void AlphaPicture::redraw()
{
    if (!m_window)
        return;
    // The parent repaints the area first, then the window paints itself over it.
    if (QWidget *parent = m_window->parentWidget())
        parent->update(m_window->geometry());
    m_window->update();
}

QImage AlphaPicture::imageOf(const QWidget *window)
{
    return window ? window->property(kImage).value<QImage>() : QImage();
}

bool AlphaPicture::isServed(const QWidget *window)
{
    return window && window->property(kType).toInt() == 2;
}

QRect AlphaPicture::placement(QSize picture, QSize area, int mode)
{
    if (mode == Stretch)
        return QRect(QPoint(0, 0), area);
    // Shrinks to the area's width first, then to its height if still too tall; a smaller picture
    // is centred without being enlarged. For 400×300 in 200×100, the width step gives 200×150 and
    // the height step 133×100, placed at (33, 0). The products are taken in 64 bits so that large
    // sizes do not overflow.
    if (mode == Fit) {
        int w = picture.width(), h = picture.height();
        const int W = area.width(), H = area.height();
        if (w > W) {
            h = w > 0 ? static_cast<int>(static_cast<qint64>(h) * W / w) : 0;
            w = W;
        }
        if (h > H) {
            w = h > 0 ? static_cast<int>(static_cast<qint64>(w) * H / h) : 0;
            h = H;
        }
        return QRect((W - w) / 2, (H - h) / 2, w, h);
    }
    return QRect(QPoint(0, 0), picture);
}
