#pragma once
#include "platform/CaptureSource.h"

#include <QCameraDevice>
#include <QVideoFrame>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// A camera of the machine through Qt Multimedia. Whether a camera exists is decided from the device list
// alone: a camera object on a device that is not in the list may still deliver frames under some backends.
class QtCameraSource : public CaptureSource
{
    Q_OBJECT
public:
    explicit QtCameraSource(const QCameraDevice &device, QObject *parent = nullptr);
    ~QtCameraSource() override;

    QString description() const override;
    QList<CaptureFormat> formats() const override;
    CaptureFormat format() const override;
    bool setFormat(const CaptureFormat &format) override;
    bool start() override;
    void stop() override;
    bool isActive() const override;
    QImage latestFrame() const override;
    qint64 framesArrived() const override { return m_frames; }

private:
    void onFrame(const QVideoFrame &frame);
    void onDevicesChanged();
    void markLost();

    QCameraDevice m_device;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QVideoFrame m_latest;
    qint64 m_frames = 0;
    bool m_lost = false;
};

// The machine's cameras in the order Qt lists them.
class QtCameraProvider : public CaptureProvider
{
public:
    QStringList descriptions() const override;
    std::unique_ptr<CaptureSource> open(int index) override;
};
