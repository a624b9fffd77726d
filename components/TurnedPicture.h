#pragma once
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// A picture turned by a whole angle about its centre, as a stage draws and hit-tests it. The box is the size that
// fits the turned picture; only the part of the box that holds visible pixels is kept (a needle turned by 45°
// leaves most of its box empty), with the spans of solid pixels of each row, so that hit tests look only at rows
// and columns that can hold a solid pixel.
class TurnedPicture
{
public:
    TurnedPicture(const QImage &picture, int angle);

    int angle() const { return m_angle; }
    // The box that fits the turned picture.
    QSize boxSize() const { return m_boxSize; }
    // The kept pixels (premultiplied ARGB) and where they lie in the box.
    const QImage &pixels() const { return m_pixels; }
    QPoint offset() const { return m_offset; }
    // Solid pixels, in box coordinates: the bounding rect of all of them.
    QRect solidBounds() const { return m_solidBounds; }

    // A solid pixel lies inside `rect` (box coordinates).
    bool touches(const QRect &rect) const;
    // Pixel (x, y) of the box is solid.
    bool isSolid(int x, int y) const;
    // The turned picture in a full box-size image (for tests and screenshots).
    QImage boxImage() const;

    qint64 bytes() const { return m_pixels.sizeInBytes() + m_spans.size() * qint64(sizeof(Span)); }

    // The size of the box that fits a w×h picture turned by angle degrees.
    static QSize boxFor(QSize size, int angle);

private:
    struct Span
    {
        int first = 1; // solid columns of a row, in box coordinates; first > last when the row has none
        int last = 0;
    };

    int m_angle;
    QSize m_boxSize;
    QImage m_pixels;
    QPoint m_offset;
    QRect m_solidBounds;
    QVector<Span> m_spans; // one per row of m_pixels
};
