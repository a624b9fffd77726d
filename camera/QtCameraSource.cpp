/*
 * Delivers frames from one camera through Qt Multimedia and keeps the newest for callers to fetch.
 * The camera feeds the capture session, whose sink passes each frame to onFrame; that stores it,
 * counts it and announces it. A camera error, or the device vanishing from the device list, ends
 * in markLost, which is final: afterwards start refuses, frames are dropped and latestFrame
 * returns a null image. The provider opens sources by their position in the same device list.
 */
#include "camera/QtCameraSource.h"

#include <QCamera>
#include <QCameraFormat>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

Q_LOGGING_CATEGORY(lcCamera, "prizedraw.camera")

namespace {

CaptureFormat toCaptureFormat(const QCameraFormat &f)
{
    CaptureFormat c;
    c.resolution = f.resolution();
    c.minFrameRate = f.minFrameRate();
    c.maxFrameRate = f.maxFrameRate();
    return c;
}

} // namespace

QtCameraSource::QtCameraSource(const QCameraDevice &device, QObject *parent) : CaptureSource(parent), m_device(device)
{
    m_camera = new QCamera(device, this);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &QtCameraSource::onFrame);
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
        if (error != QCamera::NoError) {
            qCWarning(lcCamera) << "camera failed:" << text;
            markLost();
        }
    });
    // Lives as long as the source, because the change signal comes from this object.
    auto *devices = new QMediaDevices(this);
    connect(devices, &QMediaDevices::videoInputsChanged, this, &QtCameraSource::onDevicesChanged);
}

QtCameraSource::~QtCameraSource()
{
    m_camera->stop();
}

QString QtCameraSource::description() const
{
    return m_device.description();
}

QList<CaptureFormat> QtCameraSource::formats() const
{
    QList<CaptureFormat> out;
    for (const QCameraFormat &f : m_device.videoFormats()) {
        const CaptureFormat c = toCaptureFormat(f);
        // toCaptureFormat leaves out the pixel format, so Qt formats that differ only in that
        // become equal here and are listed once.
        if (!out.contains(c))
            out.append(c);
    }
    return out;
}

CaptureFormat QtCameraSource::format() const
{
    return toCaptureFormat(m_camera->cameraFormat());
}

bool QtCameraSource::setFormat(const CaptureFormat &format)
{
    // The first device format that matches is used; without a match the camera keeps its current
    // format.
    for (const QCameraFormat &f : m_device.videoFormats()) {
        if (toCaptureFormat(f) == format) {
            m_camera->setCameraFormat(f);
            return true;
        }
    }
    return false;
}

bool QtCameraSource::start()
{
    if (m_lost)
        return false;
    // The count covers one run only, so framesArrived starts again from zero.
    m_frames = 0;
    m_camera->start();
    return true;
}

void QtCameraSource::stop()
{
    m_camera->stop();
}

bool QtCameraSource::isActive() const
{
    return !m_lost && m_camera->isActive();
}

QImage QtCameraSource::latestFrame() const
{
    if (m_lost || !m_latest.isValid())
        return {};
    // The stored frame is converted only on request, so frames nobody asks for cost no conversion.
    QImage image = m_latest.toImage();
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

void QtCameraSource::onFrame(const QVideoFrame &frame)
{
    if (m_lost || !frame.isValid())
        return;
    m_latest = frame;
    ++m_frames;
    emit frameArrived();
}

void QtCameraSource::onDevicesChanged()
{
    for (const QCameraDevice &d : QMediaDevices::videoInputs()) {
        // Compared by id, since two cameras of the same model can share a description.
        if (d.id() == m_device.id())
            return;
    }
    markLost();
}

void QtCameraSource::markLost()
{
    if (m_lost)
        return;
    // Set before the camera stops, so a frame or error raised by stopping is ignored and lost() is
    // emitted once.
    m_lost = true;
    m_latest = QVideoFrame();
    m_camera->stop();
    emit lost();
}

QStringList QtCameraProvider::descriptions() const
{
    QStringList out;
    for (const QCameraDevice &d : QMediaDevices::videoInputs())
        out << d.description();
    return out;
}

std::unique_ptr<CaptureSource> QtCameraProvider::open(int index)
{
    // The list is read afresh, so the index counts in the order of this moment; one outside it
    // gives a null pointer.
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size())
        return nullptr;
    return std::make_unique<QtCameraSource>(devices.at(index));
}

// The program opens this module when it first looks for a camera, so that Qt Multimedia and the sound and video
// libraries under it are loaded only by the photo screens, not at every start.
extern "C" Q_DECL_EXPORT CaptureProvider *prizedraw_camera_provider()
{
    // One provider lives for the whole process; the caller gets a plain pointer and must not
    // delete it.
    static QtCameraProvider cameras;
    return &cameras;
}
