#pragma once
#include "platform/Sound.h"

#include <QHash>
#include <QStringList>

// Logs what would have played instead of playing it; a music file "ends" at once (on the next turn of
// the event loop). Entries: "play:<src>", "loop:<src>", "stop", "effect:<src>", "music:<file>",
// "stopMusic".
class SoundRecorder : public SoundBackend
{
public:
    SoundRecorder();
    ~SoundRecorder() override;

    void playSound(const QString &source, bool loop) override;
    void stopSound() override;
    void playEffect(const QString &source) override;
    void playMusic(const QString &file, std::function<void()> onFinished) override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return false; }
    int lengthMs(const QString &file) override;

    QStringList log;
    // Length reported for every existing file (ms), unless lengthByName names the file.
    int reportedLength = 1000;
    QHash<QString, int> lengthByName;
    // When false, music never ends by itself (a player that went silent).
    bool musicEnds = true;

private:
    SoundBackend *m_previous;
    unsigned m_generation = 0;
};
