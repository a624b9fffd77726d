#pragma once
#include "platform/Sound.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <array>

// Stands in for the mixer's device: logs what would have played instead of playing it, keeps what is playing on
// each channel and the channels' levels. A sound that is not a loop ends on the next turn of the event loop,
// unless its channel is held (setEndsAtOnce(channel, false)): then it plays until finish() or stop().
// A source that does not exist does not play and is not logged. Log entries: music "play:<src>", "loop:<src>", its stop
// "stop"; effects "effect:<src>", "stopEffect"; announcements "voice:<file>", "stopVoice"; levels
// "volume:<channel>:<level>" (channel music, effect, voice).
class SoundRecorder : public SoundBackend
{
public:
    struct Playing
    {
        int id = 0;
        SoundChannel channel = SoundChannel::Music;
        QString source;
        bool loop = false;
    };

    SoundRecorder();
    ~SoundRecorder() override;

    int start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended) override;
    void stop(int id) override;
    void setVolume(SoundChannel channel, double level) override;
    int lengthMs(const QString &file) override;

    // What plays now on a channel, oldest first.
    QList<Playing> playing(SoundChannel channel) const;
    double volume(SoundChannel channel) const { return m_levels[std::size_t(channel)]; }
    void setEndsAtOnce(SoundChannel channel, bool endsAtOnce) { m_endsAtOnce[std::size_t(channel)] = endsAtOnce; }
    // Ends a playing sound as if it had played to its end.
    void finish(int id);

    QStringList log;
    // Length reported for every existing file (ms), unless lengthByName names the file.
    int reportedLength = 1000;
    QHash<QString, int> lengthByName;

private:
    struct Entry
    {
        Playing playing;
        std::function<void()> ended;
    };
    SoundBackend *m_previous;
    int m_nextId = 1;
    QList<Entry> m_playing;
    std::array<double, 3> m_levels{1.0, 1.0, 1.0};
    std::array<bool, 3> m_endsAtOnce{true, true, true};
};
