#pragma once
#include "platform/Sound.h"

#include <QObject>
#include <QSet>

// The sounds of one window (a draw screen, the voice page, the keypad): its current sound on the music channel,
// its effects and its announcement. A new current sound replaces only this window's previous one; other windows'
// sounds play on. stopAll(), and the player's end with its window, stop every sound this window started and
// nothing else.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // The window's current sound (music channel), once or in a loop. Answers its id, 0 when it cannot play.
    int play(const QString &source, bool loop = false);
    // Stops the current sound.
    void stop();
    // The current sound is still playing (an id not yet finished).
    bool isPlaying() const { return m_current > 0; }

    // A short effect mixed over everything else (effect channel).
    int effect(const QString &source);

    // An announcement (announcement channel): a file played by name; the music of every window is lowered while
    // it speaks. Replaces this window's previous announcement.
    int announce(const QString &file);
    void stopAnnouncement();
    bool isAnnouncing() const { return m_announcement > 0; }

    void stopAll();

signals:
    // A sound of this player is over: `toTheEnd` when it played to its end, false when it was stopped or replaced.
    void finished(int id, bool toTheEnd);

private:
    int start(SoundChannel channel, const QString &source, bool loop);
    void stopId(int id);
    void onEnded(int id);

    int m_current = 0;
    int m_announcement = 0;
    QSet<int> m_effects;
};
