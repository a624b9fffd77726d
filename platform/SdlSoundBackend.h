#pragma once
#include "platform/Sound.h"

#include <QHash>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// SDL2_mixer behind the sound interface. The audio device is opened at the first sound; when no device
// opens, SDL's dummy driver stands in, so the program never fails for lack of sound.
class SdlSoundBackend : public SoundBackend
{
public:
    SdlSoundBackend();
    ~SdlSoundBackend() override;

    void playSound(const QString &source, bool loop) override;
    void stopSound() override;
    void playEffect(const QString &source) override;
    void playMusic(const QString &file, std::function<void()> onFinished) override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    int lengthMs(const QString &file) override;

private:
    bool ensureOpen();
    Mix_Chunk *chunk(const QString &source);
    void freeMusic();

    bool m_tried = false;
    bool m_open = false;
    QHash<QString, Mix_Chunk *> m_chunks;
    Mix_Music *m_music = nullptr;
};
