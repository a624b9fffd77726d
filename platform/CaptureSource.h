#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

// One way a source can deliver pictures: frame size and frame rate.
struct CaptureFormat
{
    QSize resolution;
    double minFrameRate = 0;
    double maxFrameRate = 0;
    // What the operator reads in the format dialog, "640×480  30 帧/秒".
    QString text() const;
    bool operator==(const CaptureFormat &other) const
    {
        return resolution == other.resolution && qFuzzyCompare(maxFrameRate + 1, other.maxFrameRate + 1) &&
               qFuzzyCompare(minFrameRate + 1, other.minFrameRate + 1);
    }
};

// A video source the capture window is connected to: a camera or our own test card. Frames arrive on the
// GUI thread; the window keeps only the latest one.
class CaptureSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString description() const = 0;
    virtual QList<CaptureFormat> formats() const = 0;
    virtual CaptureFormat format() const = 0;
    // Applies one of formats(); false when the source refuses it.
    virtual bool setFormat(const CaptureFormat &format) = 0;

    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // The most recent frame at its own size (RGB32), null before the first frame or after the source was
    // lost. Converting happens here, on demand: a preview that paints less often than frames arrive does not
    // pay for the frames it skips.
    virtual QImage latestFrame() const = 0;
    // Counts every frame that arrived since start().
    virtual qint64 framesArrived() const = 0;

signals:
    void frameArrived();
    // The device went away (unplugged) or failed; no more frames will come.
    void lost();
};

// The list of sources a machine has, in driver order, and a way to open one of them.
class CaptureProvider
{
public:
    virtual ~CaptureProvider() = default;
    virtual QStringList descriptions() const = 0;
    // index from 0; nullptr when there is no such source.
    virtual std::unique_ptr<CaptureSource> open(int index) = 0;
};
