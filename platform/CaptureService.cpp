#include "platform/CaptureService.h"

#include "platform/CaptureSource.h"
#include "platform/ModuleTrust.h"
#include "platform/SyntheticCamera.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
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
        // Beside the program (a build, or a copy started from its own folder), else the library folder fixed
        // when the program was built for installing; never a folder found relative to the program, which a copy
        // in a shared folder would take from wherever it lies. A module anybody else could have put or swapped
        // is not opened.
        const QString dir = QCoreApplication::applicationDirPath();
        const QStringList places = {QDir(dir).filePath(QStringLiteral("prizedraw-camera.so")),
                                    QStringLiteral(PRIZEDRAW_CAMERA_MODULE_DIR "/prizedraw-camera.so")};
        for (const QString &place : places) {
            if (!QFileInfo::exists(place))
                continue;
            QString why;
            if (!ModuleTrust::isTrusted(place, &why)) {
                qCWarning(lcCameraModule) << "camera module not opened:" << why;
                continue;
            }
            QLibrary module(place);
            module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            using Entry = CaptureProvider *(*)();
            if (auto entry = reinterpret_cast<Entry>(module.resolve("prizedraw_camera_provider"))) {
                m_cameras = entry();
                return m_cameras;
            }
            qCWarning(lcCameraModule) << "cannot use the camera module" << place << module.errorString();
        }
        qCInfo(lcCameraModule) << "no camera module beside the program: no camera";
        return nullptr;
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
