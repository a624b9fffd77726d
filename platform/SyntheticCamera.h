#pragma once
#include "platform/CaptureSource.h"

#include <QPointer>

class QTimer;

// Our own test card behind the capture interface, for tests and for machines without a camera: colour
// bars, a ball that crosses the picture and a frame counter, both as digits and as a row of 32 black and
// white blocks along the bottom edge that frameNumberOf() reads back from any copy of the frame.
class SyntheticCameraSource : public CaptureSource
{
    Q_OBJECT
public:
    explicit SyntheticCameraSource(const QString &description, QObject *parent = nullptr);
    ~SyntheticCameraSource() override;

    QString description() const override { return m_description; }
    QList<CaptureFormat> formats() const override;
    CaptureFormat format() const override { return m_format; }
    bool setFormat(const CaptureFormat &format) override;
    bool start() override;
    void stop() override;
    bool isActive() const override;
    QImage latestFrame() const override { return m_frame; }
    qint64 framesArrived() const override { return m_frames; }

    // Makes the next frame now, as the timer would (tests step the card without waiting).
    void step();
    // The device goes away as an unplugged camera does.
    void unplug();
    // The number of the frame this picture shows (counted from 1), -1 when it is not one of ours.
    static qint64 frameNumberOf(const QImage &frame);

private:
    void prepareCard();

    QString m_description;
    CaptureFormat m_format;
    QTimer *m_timer = nullptr;
    QImage m_card;
    QImage m_frame;
    qint64 m_frames = 0;
    bool m_unplugged = false;
};

// count sources named "合成测试图像 1", "合成测试图像 2", …; 0 gives a machine without any source.
class SyntheticCameraProvider : public CaptureProvider
{
public:
    explicit SyntheticCameraProvider(int count = 1) : m_count(count) {}
    QStringList descriptions() const override;
    std::unique_ptr<CaptureSource> open(int index) override;
    void setCount(int count) { m_count = count; }
    // The source opened last, while it exists.
    SyntheticCameraSource *lastOpened() const { return m_last; }

private:
    int m_count;
    QPointer<SyntheticCameraSource> m_last;
};
