#include "platform/CaptureService.h"

#include "platform/CaptureSource.h"
#include "platform/ModuleTrust.h"
#include "platform/SyntheticCamera.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCameraModule, "prizedraw.camera")

namespace {

class NoCameraProvider : public CaptureProvider
{
public:
    QStringList descriptions() const override { return {}; }
    std::unique_ptr<CaptureSource> open(int) override { return nullptr; }
};

// The machine's cameras, through the camera module beside the program (or in the installed program's library
// folder). It is opened at the first look for a camera: Qt Multimedia and everything under it cost the start of
// the console a third of its time. Without the module the machine has no camera.
class ModuleCameraProvider : public CaptureProvider
{
public:
    QStringList descriptions() const override { return cameras() ? cameras()->descriptions() : QStringList(); }
    std::unique_ptr<CaptureSource> open(int index) override { return cameras() ? cameras()->open(index) : nullptr; }

private:
    CaptureProvider *cameras() const
    {
        if (m_tried)
            return m_cameras;
        m_tried = true;
        using Entry = CaptureProvider *(*)();
        if (auto make = reinterpret_cast<Entry>(TrustedModule::entry(QStringLiteral("prizedraw-camera.so"),
                                                                     "prizedraw_camera_provider", "prizedraw.camera")))
            m_cameras = make();
        else
            qCInfo(lcCameraModule) << "no camera module: no camera";
        return m_cameras;
    }

    mutable bool m_tried = false;
    mutable CaptureProvider *m_cameras = nullptr;
};

CaptureProvider *g_installed = nullptr;

CaptureProvider &fromEnvironment()
{
    const QString choice = qEnvironmentVariable("PRIZEDRAW_CAMERA").trimmed().toLower();
    if (choice == QLatin1String("synthetic")) {
        static SyntheticCameraProvider synthetic;
        return synthetic;
    }
    if (choice == QLatin1String("none")) {
        static NoCameraProvider none;
        return none;
    }
    static ModuleCameraProvider cameras;
    return cameras;
}

} // namespace

CaptureProvider &CaptureService::provider()
{
    return g_installed ? *g_installed : fromEnvironment();
}

void CaptureService::setProvider(CaptureProvider *provider)
{
    g_installed = provider;
}
