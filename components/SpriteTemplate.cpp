/*
 * Holds the source frames of a sprite picture and turns them on demand into a shared snapshot,
 * with frames in one pixel format and size and a key made from their content. Setting other
 * pictures or another size only drops the template's snapshot; the next frames() call builds a new
 * one, while holders of the old one keep it unchanged.
 */
#include "components/SpriteTemplate.h"

#include "formats/Picture.h"

#include <QCryptographicHash>
#include <QImageReader>

namespace {

constexpr int kDefaultDelayMs = 100;

// The key says what the pixels are, not which object holds them: a screen that loads the same picture again for
// a new sprite finds the pictures it turned before.
quint64 contentKey(const QList<QImage> &images, const QList<int> &delays)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int i = 0; i < images.size(); ++i) {
        const QImage &image = images.at(i);
        // Sizes and delays go into the hash too, so a 2×8 and a 4×4 picture with the same bytes
        // get different keys.
        const int header[3] = {image.width(), image.height(), delays.value(i)};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(header), sizeof header));
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    const QByteArray digest = hash.result();
    quint64 key = 0;
    // The key is the first eight bytes of the digest.
    memcpy(&key, digest.constData(), sizeof key);
    // 0 is what SpriteFrames::key holds before it is set, so a computed key never takes that
    // value.
    return key == 0 ? 1 : key;
}

} // namespace

SpriteTemplate::SpriteTemplate(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

void SpriteTemplate::setPicture(const QImage &picture)
{
    setAnimation(picture.isNull() ? QList<QImage>() : QList<QImage>{picture}, {kDefaultDelayMs});
}

void SpriteTemplate::setAnimation(const QList<QImage> &frames, const QList<int> &delaysMs)
{
    m_frames.clear();
    m_delays.clear();
    for (int i = 0; i < frames.size(); ++i) {
        // A null frame is skipped together with its delay, which keeps both lists the same length.
        if (frames.at(i).isNull())
            continue;
        m_frames.append(frames.at(i));
        // value() gives 0 when the delay list is too short, and the next line turns that into the
        // default.
        const int delay = delaysMs.value(i);
        m_delays.append(delay > 0 ? delay : kDefaultDelayMs);
    }
    m_snapshot.reset();
}

bool SpriteTemplate::loadPicture(const QString &path)
{
    if (path.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
        QImageReader reader(path);
        QList<QImage> frames;
        QList<int> delays;
        QImage frame;
        while (reader.read(&frame)) {
            frames.append(frame);
            delays.append(reader.nextImageDelay());
            // A reader that reports no more frames than were read ends the loop, also when it
            // reports a count of 0.
            if (!reader.supportsAnimation() || reader.imageCount() <= frames.size())
                break;
        }
        if (frames.isEmpty())
            return false;
        setAnimation(frames, delays);
        return true;
    }
    const QImage picture = Picture::load(path);
    if (picture.isNull())
        return false;
    setPicture(picture);
    return true;
}

void SpriteTemplate::setSize(const QSize &size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_snapshot.reset();
}

QSize SpriteTemplate::size() const
{
    // A size with a zero or negative side counts as unset; the first frame then sets the size for
    // all frames.
    if (m_size.isValid() && !m_size.isEmpty())
        return m_size;
    return m_frames.isEmpty() ? QSize() : m_frames.first().size();
}

std::shared_ptr<const SpriteFrames> SpriteTemplate::frames() const
{
    // Null when there are no frames, so callers must test the result.
    if (m_snapshot || m_frames.isEmpty())
        return m_snapshot;
    auto frames = std::make_shared<SpriteFrames>();
    const QSize target = size();
    for (const QImage &image : m_frames) {
        // Conversion and scaling come before hashing, so the key describes the pixels as sprites
        // will use them.
        QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (converted.size() != target)
            converted = converted.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        frames->images.append(converted);
    }
    frames->delaysMs = m_delays;
    frames->key = contentKey(frames->images, frames->delaysMs);
    m_snapshot = frames;
    return m_snapshot;
}
