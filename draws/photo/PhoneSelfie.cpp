#include "draws/photo/PhoneSelfie.h"

#include "formats/JpegOrientation.h"
#include "formats/Picture.h"
#include "platform/CaptureWindow.h"

#include <QPainter>

PhoneSelfie::Photo PhoneSelfie::convert(const QByteArray &upload, const QSize &size)
{
    Photo out;
    const QSize stored = Picture::bytesSize(upload);
    out.stored = stored;
    if (!stored.isValid() || stored.isEmpty() || size.isEmpty()) {
        out.problem = Problem::NotAPicture;
        return out;
    }
    if (qint64(stored.width()) * stored.height() > kMaxPixels || stored.width() > kMaxSide ||
        stored.height() > kMaxSide) {
        out.problem = Problem::TooManyPixels;
        return out;
    }
    const int orientation = JpegOrientation::of(upload);
    // Decoded only as large as the cut needs: the stored picture scaled to cover the window, in the stored
    // picture's own orientation.
    const QSize window = JpegOrientation::swapsSides(orientation) ? size.transposed() : size;
    const QSize cover = stored.scaled(window, Qt::KeepAspectRatioByExpanding).expandedTo(QSize(1, 1));
    QImage decoded = Picture::decodeScaled(upload, cover);
    if (decoded.isNull()) {
        out.problem = Problem::NotAPicture;
        return out;
    }
    decoded = JpegOrientation::upright(decoded, orientation);
    // The middle of the picture in the window's proportions.
    const QSize cut = size.scaled(decoded.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QRect middle(QPoint((decoded.width() - cut.width()) / 2, (decoded.height() - cut.height()) / 2), cut);
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(Qt::white); // under the transparent parts of a PNG
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), size), decoded, middle);
    }
    out.picture = photo;
    out.bmp = CaptureWindow::toBmp(photo);
    return out;
}
