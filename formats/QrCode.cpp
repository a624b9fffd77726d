/*
 * Turns bytes into a QR symbol through libqrencode, keeps a copy of its modules as one byte each,
 * and paints them as black squares on a white image.
 */
#include "formats/QrCode.h"

#include <QPainter>
#include <qrencode.h>

QrCode QrCode::encode(const QByteArray &data, Level level)
{
    QrCode code;
    if (data.isEmpty())
        return code;
    // Indexed by Level, so the entries must stand in the order of that enum.
    const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QRcode *symbol = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                       levels[int(level)]);
    if (!symbol)
        return code;
    code.m_width = symbol->width;
    code.m_modules.resize(qsizetype(symbol->width) * symbol->width);
    // The lowest bit of each byte says dark; the other bits describe what the module is part of.
    for (qsizetype i = 0; i < code.m_modules.size(); ++i)
        code.m_modules[i] = char(symbol->data[i] & 1);
    // libqrencode allocated the symbol; its modules were copied above, so the code needs nothing
    // from it after this.
    QRcode_free(symbol);
    return code;
}

bool QrCode::isDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_width)
        return false;
    return m_modules.at(qsizetype(y) * m_width + x) != 0;
}

QImage QrCode::toImage(int moduleSize, int quietModules) const
{
    if (isNull() || moduleSize < 1 || quietModules < 0)
        return {};
    // The margin counts on both sides: 21 modules with 4 quiet ones at 10 pixels give (21 + 8) *
    // 10 = 290 pixels.
    const int side = (m_width + 2 * quietModules) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (isDark(x, y))
                p.fillRect((x + quietModules) * moduleSize, (y + quietModules) * moduleSize, moduleSize, moduleSize,
                           Qt::black);
        }
    }
    return image;
}
