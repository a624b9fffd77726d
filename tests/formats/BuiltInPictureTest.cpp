/*
 * Compares the pictures built into the Qt resources with their predecoded copies, and tries the
 * byte form those copies are kept in. The first test walks the copies and goes back from each to
 * its original, the second takes an original that has no copy, and the third builds the byte form
 * from a small painted image and damages it. Images are brought to one of two 32-bit formats
 * first, because QImage equality compares the format as well as the pixels.
 */
#include "formats/BuiltInPicture.h"
#include "formats/Picture.h"

#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QResource>
#include <QSet>
#include <gtest/gtest.h>
#include <cstring>

namespace {

// A file that does not open is passed on as empty bytes, so the caller checks the result for null
// before comparing.
QImage decodedOriginal(const QString &path)
{
    QFile file(path);
    const QImage picture = Picture::decode(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

QImage sample(bool alpha)
{
    QImage picture(7, 5, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    picture.fill(alpha ? QColor(200, 30, 40, 128) : QColor(20, 130, 240));
    // The temporary painter is gone at the end of this statement, so nothing still paints on the
    // image when it is returned.
    QPainter(&picture).fillRect(2, 1, 3, 2, QColor(250, 220, 10));
    return picture;
}

} // namespace

// The plain copies are made by the build from the pictures as they are now: each must be, pixel for pixel, what
// decoding its picture gives, and the console's first view must have its copies (else the start decodes again).
TEST(BuiltInPicture, EveryPlainCopyIsItsPictureDecoded)
{
    QSet<QString> found;
    QDirIterator it(QStringLiteral(":/predecoded"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString plainPath = it.next();
        // Only the prefix goes: ":/predecoded/pictures/flags/china.png" becomes
        // ":/pictures/flags/china.png".
        const QString original = QStringLiteral(":/") + plainPath.mid(QStringLiteral(":/predecoded/").size());
        SCOPED_TRACE(original.toStdString());
        ASSERT_EQ(BuiltInPicture::plainPath(original), plainPath);
        const QResource plain(plainPath);
        // Stored uncompressed, so that the start reads the pixels where they lie.
        ASSERT_EQ(plain.compressionAlgorithm(), QResource::NoCompression);
        const QImage fromPlain = BuiltInPicture::fromPlain(plain.data(), plain.size());
        ASSERT_FALSE(fromPlain.isNull());
        const QImage expected = decodedOriginal(original);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(fromPlain, expected);
        EXPECT_EQ(BuiltInPicture::load(original), expected);
        found.insert(original);
    }
    // With no copies at all the loop above runs zero times and passes; these names make that fail.
    for (const char *first : {":/pictures/console/background.jpg", ":/pictures/flags/china.png",
                              ":/pictures/modes/tile_number_still.png", ":/pictures/console/start_activity_zh.png"})
        EXPECT_TRUE(found.contains(QLatin1String(first))) << first;
}

TEST(BuiltInPicture, APictureWithoutAPlainCopyIsDecoded)
{
    const QString britain = QStringLiteral(":/pictures/flags/britain.png");
    // If this flag ever gets a plain copy, the test no longer exercises decoding and needs another
    // picture.
    ASSERT_FALSE(QResource(BuiltInPicture::plainPath(britain)).isValid());
    const QImage loaded = BuiltInPicture::load(britain);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_ARGB32_Premultiplied), decodedOriginal(britain));
    EXPECT_TRUE(BuiltInPicture::load(QStringLiteral(":/pictures/none.png")).isNull());
    EXPECT_TRUE(BuiltInPicture::plainPath(QStringLiteral("/tmp/x.png")).isEmpty());
}

TEST(BuiltInPicture, ThePlainFormKeepsThePixelsAndRefusesWhatIsNotOne)
{
    for (const bool alpha : {true, false}) {
        const QImage picture = sample(alpha);
        const QByteArray plain = BuiltInPicture::encode(picture);
        const auto *data = reinterpret_cast<const uchar *>(plain.constData());
        EXPECT_EQ(BuiltInPicture::fromPlain(data, plain.size()), picture) << alpha;

        // Off a 4-byte boundary the pixels are copied, never read unaligned.
        QByteArray shifted(plain.size() + 1, '\0');
        std::memcpy(shifted.data() + 1, plain.constData(), static_cast<size_t>(plain.size()));
        const QImage copied =
            BuiltInPicture::fromPlain(reinterpret_cast<const uchar *>(shifted.constData()) + 1, plain.size());
        EXPECT_EQ(copied, picture) << alpha;
        EXPECT_EQ(reinterpret_cast<quintptr>(copied.constBits()) % 4, 0u);
    }

    const QByteArray good = BuiltInPicture::encode(sample(true));
    // The copy detaches when written to, so `good` stays whole for the next case. Width lies at
    // byte 4, height at 8 and pixel format at 12, in the machine's byte order.
    auto patched = [&](int at, quint32 value) {
        QByteArray bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // Each entry breaks one thing. The overflowing width is 0x40000001: times 4 bytes a pixel it
    // is 0x100000004, which 32-bit arithmetic would cut to 4.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } refused[] = {
        {"empty", QByteArray()},
        {"header only, cut", good.left(12)},
        {"one byte short", good.chopped(1)},
        {"one byte over", good + '\0'},
        {"another magic", QByteArray("PNGX") + good.mid(4)},
        {"zero width", patched(4, 0)},
        {"a side too long", patched(8, 100000)},
        {"a width that overflows the size", patched(4, 0x40000001)},
        {"another pixel format", patched(12, QImage::Format_RGB888)},
    };
    for (const auto &c : refused)
        EXPECT_TRUE(
            BuiltInPicture::fromPlain(reinterpret_cast<const uchar *>(c.bytes.constData()), c.bytes.size()).isNull())
            << c.what;
    EXPECT_TRUE(BuiltInPicture::encode(QImage()).isEmpty());
}
