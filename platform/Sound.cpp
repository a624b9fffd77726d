/*
 * Hands sounds to the installed backend and keeps the ids of the announcements now speaking, which
 * drive the ducking: the first id in lowers the music, and the last one out, by its end or by
 * stop(), restores it to 1.0.
 */
#include "platform/Sound.h"

#include "platform/SdlSoundBackend.h"

#include <QFile>
#include <QSet>

namespace {
SoundBackend *g_backend = nullptr;
// The announcements now speaking; the music is lowered while there is one.
QSet<int> g_announcements;

SoundBackend &sdl()
{
    // Built at the first call, so a backend installed beforehand keeps this one from being made.
    static SdlSoundBackend backend;
    return backend;
}

void announcementGone(int id)
{
    // remove() answers false for an unknown id, so stopping music or an effect leaves the music's
    // level alone.
    if (g_announcements.remove(id) && g_announcements.isEmpty())
        Sound::backend().setVolume(SoundChannel::Music, 1.0);
}
} // namespace

SoundBackend &Sound::backend()
{
    return g_backend ? *g_backend : sdl();
}

void Sound::setBackend(SoundBackend *backend)
{
    g_backend = backend;
    // Ids belong to the backend that gave them and mean nothing to the next one.
    g_announcements.clear();
}

int Sound::start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended)
{
    if (channel != SoundChannel::Announcement)
        return backend().start(channel, source, loop, std::move(ended));
    // The id is known only once the device answers; the end may come later, never before that.
    auto id = std::make_shared<int>(0);
    const int started = backend().start(channel, source, loop, [id, done = std::move(ended)] {
        announcementGone(*id);
        if (done)
            done();
    });
    *id = started;
    if (started > 0) {
        if (g_announcements.isEmpty())
            backend().setVolume(SoundChannel::Music, kDuckedLevel);
        g_announcements.insert(started);
    }
    return started;
}

void Sound::stop(int id)
{
    if (id <= 0)
        return;
    backend().stop(id);
    // A stopped sound reports no end, so its id has to be taken out here.
    announcementGone(id);
}

bool Sound::isDucking()
{
    return !g_announcements.isEmpty();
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
    // A short write counts as a failure.
    return out.write(bytes) == bytes.size();
}
