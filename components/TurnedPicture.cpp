/*
 * Draws the picture once, at construction, and keeps only what drawing and hit tests need. The
 * constructor sizes the box with boxFor(), paints into it, trims it to the pixels with any alpha,
 * and records per row where the solid ones (alpha at least kSolidAlpha) begin and end. Spans,
 * solid bounds and the hit tests' arguments are in box coordinates, so m_offset must be subtracted
 * before indexing m_pixels or m_spans.
 */
#include "components/TurnedPicture.h"

#include "components/StageSprite.h"

#include <QPainter>
#include <cmath>

namespace {

inline int alphaAt(const QRgb *row, int x)
{
    return qAlpha(row[x]);
}

} // namespace

QSize TurnedPicture::boxFor(QSize size, int angle)
{
    // C++ keeps the sign in %, so -90 stays -90 and becomes 270 only through the added 360.
    const int a = ((angle % 360) + 360) % 360;
    if (a == 0 || a == 180)
        return size;
    // Quarter turns swap the sides exactly, without going through sine and cosine.
    if (a == 90 || a == 270)
        return size.transposed();
    const double r = a * M_PI / 180.0;
    // Absolute values make one formula serve all quadrants: 100x50 at 45 degrees needs 106.07 each
    // way, so the box is 107x107.
    const double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    // A hair below the exact value keeps a box that fits exactly from growing by a pixel through rounding noise.
    const int w = int(std::ceil(size.width() * c + size.height() * s - 1e-6));
    const int h = int(std::ceil(size.width() * s + size.height() * c - 1e-6));
    return QSize(w, h);
}

TurnedPicture::TurnedPicture(const QImage &picture, int angle) : m_angle(((angle % 360) + 360) % 360)
{
    m_boxSize = boxFor(picture.size(), m_angle);
    QImage box;
    if (m_angle == 0) {
        box = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        box = QImage(m_boxSize, QImage::Format_ARGB32_Premultiplied);
        box.fill(Qt::transparent);
        QPainter painter(&box);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        // Painter transforms act on the picture last to first: its centre moves to the origin, it
        // turns there, then moves to the box's centre.
        painter.translate(m_boxSize.width() / 2.0, m_boxSize.height() / 2.0);
        painter.rotate(m_angle);
        painter.translate(-picture.width() / 2.0, -picture.height() / 2.0);
        painter.drawImage(0, 0, picture);
    }

    // Keep only the rows and columns that hold a visible pixel; note the solid span of each kept row.
    int top = box.height(), bottom = -1, left = box.width(), right = -1;
    for (int y = 0; y < box.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(box.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < box.width(); ++x) {
            if (alphaAt(row, x) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first >= 0) {
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    // Nothing visible: pixels, spans and solid bounds stay empty, so both hit tests answer false,
    // while the box keeps its size.
    if (bottom < 0) {
        m_offset = QPoint(0, 0);
        return;
    }
    m_offset = QPoint(left, top);
    m_pixels = box.copy(left, top, right - left + 1, bottom - top + 1);
    m_spans.resize(m_pixels.height());
    for (int y = 0; y < m_pixels.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y));
        Span span;
        for (int x = 0; x < m_pixels.width(); ++x) {
            if (alphaAt(row, x) >= StageSprite::kSolidAlpha) {
                // True only until the row's first solid pixel, as a fresh span is 1..0. With left
                // 10 and solid pixels at x 0 and 3, the span becomes 10..13.
                if (span.first > span.last)
                    span.first = x + left;
                span.last = x + left;
            }
        }
        m_spans[y] = span;
        if (span.first <= span.last)
            m_solidBounds |= QRect(span.first, y + top, span.last - span.first + 1, 1);
    }
}

bool TurnedPicture::touches(const QRect &rect) const
{
    // Clipping to the solid bounds also keeps every row index below within m_spans.
    const QRect area = rect & m_solidBounds;
    if (area.isEmpty())
        return false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const Span &span = m_spans.at(y - m_offset.y());
        const int from = std::max(span.first, area.left());
        const int to = std::min(span.last, area.right());
        // A row without solid pixels always ends here: from is at least 1 and to at most 0.
        if (from > to)
            continue;
        // The span's ends are solid, so a span that reaches into the rect from outside is decided at once.
        if (from == span.first || to == span.last)
            return true;
        // The rect lies strictly within the span, which may have holes, so the pixels themselves
        // decide.
        const QRgb *row = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y - m_offset.y()));
        for (int x = from; x <= to; ++x) {
            if (alphaAt(row, x - m_offset.x()) >= StageSprite::kSolidAlpha)
                return true;
        }
    }
    return false;
}

bool TurnedPicture::isSolid(int x, int y) const
{
    const int px = x - m_offset.x(), py = y - m_offset.y();
    if (px < 0 || py < 0 || px >= m_pixels.width() || py >= m_pixels.height())
        return false;
    const Span &span = m_spans.at(py);
    if (x < span.first || x > span.last)
        return false;
    return qAlpha(m_pixels.pixel(px, py)) >= StageSprite::kSolidAlpha;
}

QImage TurnedPicture::boxImage() const
{
    QImage image(m_boxSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_pixels.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_offset, m_pixels);
    }
    return image;
}
