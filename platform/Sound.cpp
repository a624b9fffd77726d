#include "platform/Sound.h"

#include "platform/SdlSoundBackend.h"

#include <QFile>
#include <memory>

namespace {
SoundBackend *g_backend = nullptr;

SoundBackend &sdl()
{
    static SdlSoundBackend backend;
    return backend;
}
} // namespace

SoundBackend &Sound::backend()
{
    return g_backend ? *g_backend : sdl();
}

void Sound::setBackend(SoundBackend *backend)
{
    g_backend = backend;
}

bool Sound::exportResource(const QString &resource, const QString &file)
{
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = in.readAll();
    return out.write(bytes) == bytes.size();
}
