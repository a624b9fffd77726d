#include "platform/SdlSoundBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcSound, "prizedraw.sound")

namespace {
constexpr int kCurrentChannel = 0;
std::atomic<unsigned> g_musicGeneration{0};
std::function<void()> g_onFinished;
unsigned g_playingGeneration = 0;

// Called on SDL's audio thread: hand the news to the GUI thread.
void musicFinishedHook()
{
    const unsigned generation = g_musicGeneration.load();
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, [generation] {
            if (generation != g_playingGeneration || !g_onFinished)
                return;
            auto done = std::move(g_onFinished);
            g_onFinished = nullptr;
            done();
        }, Qt::QueuedConnection);
    }
}
} // namespace

SdlSoundBackend::SdlSoundBackend() = default;

SdlSoundBackend::~SdlSoundBackend()
{
    if (!m_open)
        return;
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    freeMusic();
    for (Mix_Chunk *c : std::as_const(m_chunks))
        Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSoundBackend::ensureOpen()
{
    if (m_tried)
        return m_open;
    m_tried = true;
    // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads, and the program would
    // no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto tryOpen = [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    m_open = tryOpen();
    if (!m_open) {
        qCInfo(lcSound) << "no audio device, using the silent driver:" << SDL_GetError();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_open = tryOpen();
    }
    if (m_open) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        Mix_AllocateChannels(16);
        Mix_ReserveChannels(1);
        Mix_HookMusicFinished(musicFinishedHook);
    }
    return m_open;
}

Mix_Chunk *SdlSoundBackend::chunk(const QString &source)
{
    if (Mix_Chunk *c = m_chunks.value(source))
        return c;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    SDL_RWops *rw = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    Mix_Chunk *c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (c)
        m_chunks.insert(source, c);
    else
        qCWarning(lcSound) << "cannot decode" << source << SDL_GetError();
    return c;
}

void SdlSoundBackend::playSound(const QString &source, bool loop)
{
    if (!ensureOpen())
        return;
    if (Mix_Chunk *c = chunk(source))
        Mix_PlayChannel(kCurrentChannel, c, loop ? -1 : 0);
}

void SdlSoundBackend::stopSound()
{
    if (m_open)
        Mix_HaltChannel(kCurrentChannel);
}

void SdlSoundBackend::playEffect(const QString &source)
{
    if (!ensureOpen())
        return;
    if (Mix_Chunk *c = chunk(source))
        Mix_PlayChannel(-1, c, 0);
}

void SdlSoundBackend::freeMusic()
{
    if (m_music) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
}

void SdlSoundBackend::playMusic(const QString &file, std::function<void()> onFinished)
{
    if (!ensureOpen())
        return;
    stopMusic();
    m_music = Mix_LoadMUS(QFile::encodeName(file).constData());
    if (!m_music) {
        qCWarning(lcSound) << "cannot open" << file << SDL_GetError();
        return;
    }
    g_playingGeneration = g_musicGeneration.load();
    g_onFinished = std::move(onFinished);
    Mix_PlayMusic(m_music, 0);
}

void SdlSoundBackend::stopMusic()
{
    if (!m_open)
        return;
    // A halt also calls the finished hook; the new generation makes that call stale.
    ++g_musicGeneration;
    g_onFinished = nullptr;
    Mix_HaltMusic();
    freeMusic();
}

bool SdlSoundBackend::isMusicPlaying() const
{
    return m_open && Mix_PlayingMusic();
}

int SdlSoundBackend::lengthMs(const QString &file)
{
    if (!ensureOpen())
        return -1;
    Mix_Music *music = Mix_LoadMUS(QFile::encodeName(file).constData());
    if (!music)
        return -1;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    return seconds < 0 ? -1 : static_cast<int>(seconds * 1000.0 + 0.5);
}
