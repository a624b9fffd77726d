/*
 * Finds the orientation by walking the JPEG's marker segments to the Exif block and then the
 * entries of its first TIFF directory, checking bounds before the reads. Anything malformed ends
 * the search with 1, which upright() returns unchanged. upright() turns the values 2 to 8 into
 * mirrorings and rotations.
 */
#include "formats/JpegOrientation.h"

#include <QTransform>
#include <cstring>

namespace {

quint16 read16(const uchar *p, bool bigEndian)
{
    return bigEndian ? quint16(p[0] << 8 | p[1]) : quint16(p[1] << 8 | p[0]);
}

quint32 read32(const uchar *p, bool bigEndian)
{
    return bigEndian ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                     : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

// The orientation tag of IFD0 in a TIFF block (the Exif payload after "Exif\0\0").
int orientationInTiff(const uchar *tiff, qsizetype size)
{
    if (size < 8)
        return 1;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 1;
    if (read16(tiff + 2, bigEndian) != 42)
        return 1;
    const quint32 ifd = read32(tiff + 4, bigEndian);
    // The directory cannot start inside the 8-byte header, and its 2-byte entry count must lie
    // within the block.
    if (ifd < 8 || qsizetype(ifd) + 2 > size)
        return 1;
    const int entries = read16(tiff + ifd, bigEndian);
    for (int i = 0; i < entries; ++i) {
        // Entries take 12 bytes each after the count: with the directory at 8, entry 1 starts at 8
        // + 2 + 12 = 22.
        const qsizetype at = qsizetype(ifd) + 2 + qsizetype(i) * 12;
        if (at + 12 > size)
            return 1;
        if (read16(tiff + at, bigEndian) != 0x0112)
            continue;
        // A SHORT, count 1: the value sits in the first two bytes of the value field.
        if (read16(tiff + at + 2, bigEndian) != 3 || read32(tiff + at + 4, bigEndian) != 1)
            return 1;
        const int value = read16(tiff + at + 8, bigEndian);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

} // namespace

int JpegOrientation::of(const QByteArray &jpeg)
{
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return 1;
    qsizetype at = 2;
    // The Exif block comes among the markers before the image data; stop at the start of scan.
    while (at + 4 <= size) {
        if (b[at] != 0xFF)
            return 1;
        const uchar marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        // The length counts its own two bytes: 16 means 14 bytes of payload, and the next marker
        // 18 bytes after this one.
        const qsizetype length = qsizetype(b[at + 2]) << 8 | b[at + 3];
        if (length < 2 || at + 2 + length > size)
            return 1;
        const uchar *payload = b + at + 4;
        const qsizetype payloadSize = length - 2;
        // The same marker also carries other data such as XMP, so a block without the Exif prefix
        // is passed over and the walk goes on.
        if (marker == 0xE1 && payloadSize >= 6 && memcmp(payload, "Exif\0\0", 6) == 0)
            return orientationInTiff(payload + 6, payloadSize - 6);
        at += 2 + length;
    }
    return 1;
}

QImage JpegOrientation::upright(const QImage &stored, int orientation)
{
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.transformed(QTransform().rotate(180));
    case 4: return stored.mirrored(false, true);
    // Rotated clockwise, pixel (x, y) of a picture h high lands at (h-1-y, x); the mirroring moves
    // it to (y, x), a flip across the main diagonal.
    case 5: return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6: return stored.transformed(QTransform().rotate(90));
    case 7: return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8: return stored.transformed(QTransform().rotate(270));
    default: return stored;
    }
}
