#pragma once
#include "platform/Sound.h"

#include <QHash>

#include <array>
#include <future>
#include <memory>

class QTimer;

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// SDL2_mixer under the mixer: announcements on SDL_mixer's music stream (files of any length, played by name),
// the music and the effects on two groups of its sample channels (decoded whole, from a resource or a file).
// The audio device is opened at the first sound; when no device opens, SDL's dummy driver stands in, so the
// program never fails for lack of sound. A device that has had nothing to play for a while is closed again: SDL
// mixes silence for it about forty times a second, more than the rest of an idle console costs.
class SdlSoundBackend : public SoundBackend
{
public:
    SdlSoundBackend();
    ~SdlSoundBackend() override;

    int start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended) override;
    void stop(int id) override;
    void setVolume(SoundChannel channel, double level) override;
    int lengthMs(const QString &file) override;
    // Loading the libraries and opening the device take from tens to a few hundred milliseconds (an audio
    // server that does not answer): a worker does it, and the first sound waits only for what is left.
    void prepare() override;

    // Called on the GUI thread with the news from SDL's audio thread.
    void channelEnded(int id);
    void streamEnded(int id);

    // How long the device stays open with nothing to play.
    static constexpr int kIdleCloseMs = 20000;
    bool isDeviceOpen() const { return m_open || m_opening.valid(); }
    // Closes the device now when nothing plays (what the idle timer does).
    void closeIfSilent();

    static constexpr int kMusicChannels = 8;
    static constexpr int kEffectChannels = 24;

private:
    struct Slot
    {
        int id = 0;
        Mix_Chunk *owned = nullptr; // decoded from a file for this play; freed when it is over
        std::function<void()> ended;
        quint64 startedAt = 0;
    };

    bool ensureOpen();
    // Loads the libraries and opens the device (the silent driver when no device opens); any thread.
    static bool openDevice();
    Mix_Chunk *load(const QString &source, bool *owned);
    int startChunk(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended);
    int startStream(const QString &file, std::function<void()> ended);
    void release(int channel);
    void haltStream();
    void armIdleClose();
    void closeDevice();

    bool m_tried = false;
    bool m_open = false;
    std::future<bool> m_opening; // the worker's openDevice(), when prepare() started one
    int m_nextId = 1;
    quint64 m_starts = 0;
    QHash<QString, Mix_Chunk *> m_resources;
    std::array<Slot, kMusicChannels + kEffectChannels> m_slots;
    std::array<double, 3> m_levels{1.0, 1.0, 1.0};
    Mix_Music *m_stream = nullptr;
    int m_streamId = 0;
    std::function<void()> m_streamEnded;
    std::unique_ptr<QTimer> m_idleClose;
};
