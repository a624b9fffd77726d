/*
 * Starts sounds through Sound and keeps the ids of the running ones: one current sound, one
 * announcement and a set of effects. An id is dropped from there before finished() goes out,
 * either with false by way of stopId() or with true from onEnded(), so a receiver that asks
 * isPlaying() or isAnnouncing() gets the new state.
 */
#include "platform/SoundPlayer.h"

#include <QPointer>

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer()
{
    // stopAll() would otherwise emit finished() from a player that is being destroyed.
    const QSignalBlocker quiet(this);
    stopAll();
}

int SoundPlayer::start(SoundChannel channel, const QString &source, bool loop)
{
    if (source.isEmpty())
        return 0;
    QPointer<SoundPlayer> self(this);
    // The callback needs an id that Sound::start() has yet to return, so both share this cell;
    // until it is filled it holds 0, which onEnded() ignores.
    auto id = std::make_shared<int>(0);
    *id = Sound::start(channel, source, loop, [self, id] {
        if (self)
            self->onEnded(*id);
    });
    return *id;
}

int SoundPlayer::play(const QString &source, bool loop)
{
    stop();
    m_current = start(SoundChannel::Music, source, loop);
    return m_current;
}

void SoundPlayer::stop()
{
    const int id = std::exchange(m_current, 0);
    stopId(id);
}

int SoundPlayer::effect(const QString &source)
{
    const int id = start(SoundChannel::Effect, source, false);
    if (id > 0)
        m_effects.insert(id);
    return id;
}

int SoundPlayer::announce(const QString &file)
{
    stopAnnouncement();
    m_announcement = start(SoundChannel::Announcement, file, false);
    return m_announcement;
}

void SoundPlayer::stopAnnouncement()
{
    const int id = std::exchange(m_announcement, 0);
    stopId(id);
}

void SoundPlayer::stopAll()
{
    stop();
    stopAnnouncement();
    // The loop walks its own set, so a receiver of finished() that starts an effect does not
    // change it underway.
    const QSet<int> effects = std::exchange(m_effects, {});
    for (int id : effects)
        stopId(id);
}

void SoundPlayer::stopId(int id)
{
    if (id <= 0)
        return;
    Sound::stop(id);
    emit finished(id, false);
}

void SoundPlayer::onEnded(int id)
{
    if (id <= 0)
        return;
    if (m_current == id)
        m_current = 0;
    else if (m_announcement == id)
        m_announcement = 0;
    else if (!m_effects.remove(id))
        return; // stopped already: its end was told then
    emit finished(id, true);
}
