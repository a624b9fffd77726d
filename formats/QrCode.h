#pragma once
#include <QByteArray>
#include <QImage>

// A QR code symbol, made by libqrencode: which modules of the square are dark. The smallest version that
// holds the bytes is chosen.
class QrCode
{
public:
    enum class Level { Low, Medium, Quartile, High };

    // The symbol of these bytes, encoded as 8-bit data; a null code when they do not fit in any version.
    static QrCode encode(const QByteArray &data, Level level = Level::Medium);

    bool isNull() const { return m_width == 0; }
    // Modules per side, without the quiet zone.
    int width() const { return m_width; }
    bool isDark(int x, int y) const;

    // Black modules of moduleSize pixels on white, with a light margin of quietModules modules around them
    // (the standard asks for 4); a null image for a null code.
    QImage toImage(int moduleSize, int quietModules = 4) const;

private:
    int m_width = 0;
    QByteArray m_modules; // one byte per module, row by row: 1 dark, 0 light
};
