#pragma once
#include <QByteArray>
#include <QImage>

// The orientation a camera wrote into a JPEG's Exif block: phones store the sensor's pixels as they came
// and say in this tag how to turn them upright.
class JpegOrientation
{
public:
    // The Exif orientation, 1 to 8 (1: as stored); 1 when the bytes carry none or are not a JPEG.
    static int of(const QByteArray &jpeg);
    // The image turned upright for that orientation.
    static QImage upright(const QImage &stored, int orientation);
    // Whether the orientation swaps width and height (5 to 8).
    static bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }
};
