#include "media/ListBackground.h"

#include "formats/Picture.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
const char *const kObjectName = "ListBackground";
}

ListBackground::ListBackground(QAbstractScrollArea *list) : QObject(list), m_list(list)
{
    setObjectName(QString::fromLatin1(kObjectName));
    QWidget *viewport = list->viewport();
    viewport->installEventFilter(this);
    // Scrolling moves the drawn rows together with the picture under them; repainting the whole viewport
    // puts the picture back in place behind the rows.
    auto repaint = [viewport] { viewport->update(); };
    connect(list->verticalScrollBar(), &QAbstractSlider::valueChanged, this, repaint);
    connect(list->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, repaint);
}

ListBackground *ListBackground::of(const QAbstractScrollArea *list)
{
    return list ? list->findChild<ListBackground *>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void ListBackground::set(QAbstractScrollArea *list, const QByteArray &picture)
{
    if (!list)
        return;
    ListBackground *decoration = of(list);
    if (!decoration)
        decoration = new ListBackground(list);
    decoration->apply(picture);
}

void ListBackground::apply(const QByteArray &bytes)
{
    const QImage image = Picture::decode(bytes);
    // The previous pixmap is released here: setting a picture again never adds to the memory in use.
    m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_list->viewport()->update();
}

bool ListBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_picture.isNull() && watched == m_list->viewport()) {
        QPainter painter(m_list->viewport());
        // Tiled from the viewport's top-left corner: a larger list shows the picture repeated.
        painter.drawTiledPixmap(m_list->viewport()->rect(), m_picture);
    }
    return false;
}
