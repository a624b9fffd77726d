/*
 * Keeps a list of the sounds that count as playing and logs starts, stops and volume changes.
 * start() adds an entry and returns its id; the entry leaves through finish(), which calls the
 * ended callback, or through stop(), which does not. A new recorder becomes the backend and its
 * destructor restores the previous one, so recorders must end in reverse order.
 */
#include "SoundRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
SoundBackend *g_current = nullptr;

QString channelName(SoundChannel channel)
{
    switch (channel) {
    case SoundChannel::Announcement: return QStringLiteral("voice");
    case SoundChannel::Music: return QStringLiteral("music");
    case SoundChannel::Effect: return QStringLiteral("effect");
    }
    return QString();
}
} // namespace

SoundRecorder::SoundRecorder() : m_previous(g_current)
{
    g_current = this;
    Sound::setBackend(this);
}

SoundRecorder::~SoundRecorder()
{
    g_current = m_previous;
    Sound::setBackend(m_previous);
}

int SoundRecorder::start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended)
{
    // As the device: what cannot be opened does not play.
    if (!QFile::exists(source))
        return 0;
    switch (channel) {
    case SoundChannel::Announcement: log << QStringLiteral("voice:") + source; break;
    case SoundChannel::Music: log << (loop ? QStringLiteral("loop:") : QStringLiteral("play:")) + source; break;
    case SoundChannel::Effect: log << QStringLiteral("effect:") + source; break;
    }
    // Ids count up from 1, so 0 can mean that nothing started, and a late timer for a stopped
    // sound finds no entry.
    const int id = m_nextId++;
    m_playing.append(Entry{Playing{id, channel, source, loop}, loop ? nullptr : std::move(ended)});
    if (!loop && m_endsAtOnce[std::size_t(channel)]) {
        // Ending through the event loop lets the caller get the id before ended runs. The timer is
        // tied to the application and can outlive this recorder, so g_current is compared before
        // the recorder is used.
        QTimer::singleShot(0, QCoreApplication::instance(), [this, id] {
            if (g_current == this)
                finish(id);
        });
    }
    return id;
}

void SoundRecorder::finish(int id)
{
    for (int i = 0; i < m_playing.size(); ++i) {
        if (m_playing[i].playing.id == id) {
            // The callback is moved out and the entry removed first, because ended may start
            // another sound and change m_playing.
            auto ended = std::move(m_playing[i].ended);
            m_playing.removeAt(i);
            if (ended)
                ended();
            return;
        }
    }
}

void SoundRecorder::stop(int id)
{
    for (int i = 0; i < m_playing.size(); ++i) {
        if (m_playing[i].playing.id != id)
            continue;
        switch (m_playing[i].playing.channel) {
        case SoundChannel::Announcement: log << QStringLiteral("stopVoice"); break;
        case SoundChannel::Music: log << QStringLiteral("stop"); break;
        case SoundChannel::Effect: log << QStringLiteral("stopEffect"); break;
        }
        m_playing.removeAt(i);
        return;
    }
}

void SoundRecorder::setVolume(SoundChannel channel, double level)
{
    // The channel's enum value is the index, so it must stay below 3.
    m_levels[std::size_t(channel)] = level;
    log << QStringLiteral("volume:%1:%2").arg(channelName(channel)).arg(level);
}

QList<SoundRecorder::Playing> SoundRecorder::playing(SoundChannel channel) const
{
    QList<Playing> result;
    for (const Entry &entry : m_playing) {
        if (entry.playing.channel == channel)
            result.append(entry.playing);
    }
    return result;
}

int SoundRecorder::lengthMs(const QString &file)
{
    if (!QFile::exists(file))
        return -1;
    // Looked up without the directory: /tmp/a/b.mp3 uses the entry for b.mp3.
    return lengthByName.value(QFileInfo(file).fileName(), reportedLength);
}
