#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

#include <memory>

// The pictures a sprite is made from: one frame for a still picture, several for an animated one. A snapshot is
// immutable and shared: every sprite created from a template keeps the snapshot it was created with, and the
// stage's cache of turned pictures is keyed by the snapshot's key, so sprites re-created from an unchanged
// template reuse the pictures already turned.
struct SpriteFrames
{
    QList<QImage> images; // Format_ARGB32_Premultiplied, all of the template's size
    QList<int> delaysMs;  // one per image: how long the image stays during an animation
    quint64 key = 0;      // unique per snapshot within the process
};

// A sprite template (an `动画物体` control of a screen): the picture, its size and the heading that sprites created
// from it start with. The screen sets the picture (and, if it differs, the size) and then creates sprites from it;
// to change the picture of a sprite the screen destroys it and creates a new one from the changed template.
class SpriteTemplate : public QObject
{
    Q_OBJECT
public:
    // name: the form's control name (`动画物体1`), kept as the objectName.
    explicit SpriteTemplate(const QString &name = QString(), QObject *parent = nullptr);

    // A still picture; its alpha channel says which pixels belong to the sprite.
    void setPicture(const QImage &picture);
    // An animated picture: the frames with how long each one stays (a delay of 0 or less counts as 100 ms).
    void setAnimation(const QList<QImage> &frames, const QList<int> &delaysMs);
    // A picture file or resource (":/pictures/..."): PNG and JPEG still, GIF animated when it has several frames.
    // Returns false, leaving the template unchanged, when the file cannot be read.
    bool loadPicture(const QString &path);

    // The size the picture is drawn at; a picture of another size is scaled to it. An empty size (the default)
    // means the picture's own size.
    void setSize(const QSize &size);
    void setWidth(int width) { setSize(QSize(width, size().height())); }
    void setHeight(int height) { setSize(QSize(size().width(), height)); }
    QSize size() const;

    // Direction in which `StartAdvance` moves a sprite made from this template: degrees clockwise from straight up
    // (0 up, 90 right, -30 up and to the left).
    void setHeading(int degrees) { m_heading = degrees; }
    int heading() const { return m_heading; }

    bool hasPicture() const { return !m_frames.isEmpty(); }
    bool isAnimated() const { return m_frames.size() > 1; }

    // The frames at the template's size; made once per change of picture or size and then shared.
    std::shared_ptr<const SpriteFrames> frames() const;

private:
    QList<QImage> m_frames;
    QList<int> m_delays;
    QSize m_size;
    int m_heading = 0;
    mutable std::shared_ptr<const SpriteFrames> m_snapshot;
};
