#include "platform/CaptureService.h"

#include "platform/CaptureSource.h"
#include "platform/QtCameraSource.h"
#include "platform/SyntheticCamera.h"

namespace {

class NoCameraProvider : public CaptureProvider
{
public:
    QStringList descriptions() const override { return {}; }
    std::unique_ptr<CaptureSource> open(int) override { return nullptr; }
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
    static QtCameraProvider cameras;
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
