/*
 * Plays sounds through SDL2_mixer: start() opens the device if need be, then sends announcements
 * to the music stream and the other kinds to a slot, one slot per mixer channel. Each play gets an
 * id, kept in the object for the GUI thread and in an atomic for SDL's audio thread. When a sound
 * ends, a hook takes the id out of the atomic and queues channelEnded() or streamEnded(), which
 * free the sound and run the caller's callback. An idle timer closes the device, and the next
 * start() opens it again.
 */
#include "platform/SdlSoundBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>
#include "platform/SdlLibrary.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcSound, "prizedraw.sound")

namespace {
// Set by the constructor and cleared by the destructor: an end still queued when the backend goes
// finds null and is dropped.
SdlSoundBackend *g_backend = nullptr;

const SdlLibrary &sdl()
{
    return SdlLibrary::get();
}
// What plays on each sample channel and on the stream, for SDL's audio thread to name when it ends. The GUI
// thread clears an entry before it halts a sound, so a halt is never reported as an end.
std::array<std::atomic<int>, SdlSoundBackend::kMusicChannels + SdlSoundBackend::kEffectChannels> g_channelIds{};
std::atomic<int> g_streamId{0};

// Queues the handler on the application object's thread, because SDL_mixer must not be called from
// inside its own callbacks and the handlers free sounds. g_backend is read when the call runs, not
// when it is posted.
void post(void (SdlSoundBackend::*handler)(int), int id)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [handler, id] {
                if (g_backend)
                    (g_backend->*handler)(id);
            },
            Qt::QueuedConnection);
    }
}

// Called on SDL's audio thread.
void channelFinishedHook(int channel)
{
    if (channel < 0 || channel >= int(g_channelIds.size()))
        return;
    // exchange(0) reads and clears the id in one step: if the GUI thread cleared the entry first,
    // the hook gets 0 and posts nothing.
    if (const int id = g_channelIds[std::size_t(channel)].exchange(0); id > 0)
        post(&SdlSoundBackend::channelEnded, id);
}

void streamFinishedHook()
{
    if (const int id = g_streamId.exchange(0); id > 0)
        post(&SdlSoundBackend::streamEnded, id);
}

// Rounds to the nearest mixer step, of which there are 128: a level of 0.3 gives 38.4, plus 0.5 is
// 38.9, cut to 38. Levels outside 0 to 1 are clamped.
int volumeOf(double level)
{
    return std::clamp(int(level * MIX_MAX_VOLUME + 0.5), 0, MIX_MAX_VOLUME);
}
} // namespace

SdlSoundBackend::SdlSoundBackend()
{
    g_backend = this;
}

SdlSoundBackend::~SdlSoundBackend()
{
    g_backend = nullptr;
    m_idleClose.reset();
    closeDevice();
}

void SdlSoundBackend::closeDevice()
{
    // A device the worker is still opening is closed like one in use.
    if (m_opening.valid())
        ensureOpen();
    // After a failed opening m_tried stays true, so later sounds answer 0 at once instead of
    // trying the device again.
    if (!m_open)
        return;
    // The hooks come off and the ids are cleared before anything is halted, because halting a
    // channel also calls the finished hook.
    sdl().ChannelFinished(nullptr);
    sdl().HookMusicFinished(nullptr);
    for (auto &id : g_channelIds)
        id = 0;
    g_streamId = 0;
    sdl().HaltChannel(-1);
    // haltStream() halts the music only while m_open is true, so it has to run before the flag is
    // cleared below.
    haltStream();
    for (Slot &slot : m_slots) {
        if (slot.owned)
            sdl().FreeChunk(slot.owned);
        slot = Slot{};
    }
    // Built-in sounds are decoded for the device's format: they are decoded again for the next one.
    for (Mix_Chunk *c : std::as_const(m_resources))
        sdl().FreeChunk(c);
    m_resources.clear();
    sdl().CloseAudio();
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
    // Lets the next ensureOpen() open the device anew.
    m_tried = false;
}

// Restarting a running timer sets its count back, so the interval runs from the latest call.
// Without an application object there is no event loop to fire the timer.
void SdlSoundBackend::armIdleClose()
{
    if (!QCoreApplication::instance())
        return;
    if (!m_idleClose) {
        m_idleClose = std::make_unique<QTimer>();
        m_idleClose->setSingleShot(true);
        m_idleClose->setInterval(kIdleCloseMs);
        QObject::connect(m_idleClose.get(), &QTimer::timeout, [this] { closeIfSilent(); });
    }
    m_idleClose->start();
}

void SdlSoundBackend::closeIfSilent()
{
    const bool playing =
        m_streamId != 0 || std::any_of(m_slots.cbegin(), m_slots.cend(), [](const Slot &slot) { return slot.id != 0; });
    // A sound still playing buys the device another interval. One that starts at 0 s and lasts 25
    // s is found at 20 s, and the device closes at 40 s if nothing else was started.
    if (playing) {
        armIdleClose();
        return;
    }
    if (isDeviceOpen())
        qCDebug(lcSound) << "nothing to play for a while: the audio device is closed";
    closeDevice();
}

void SdlSoundBackend::prepare()
{
    if (m_tried || m_opening.valid())
        return;
    // openDevice() is static and touches no member, so the worker shares no object state with the
    // GUI thread; its answer comes back through the future.
    m_opening = std::async(std::launch::async, &SdlSoundBackend::openDevice);
    armIdleClose();
}

bool SdlSoundBackend::openDevice()
{
    if (!SdlLibrary::load()) {
        qCWarning(lcSound) << "no sound: SDL2_mixer is missing";
        return false;
    }
    // SDL would otherwise turn SIGINT and SIGTERM into events nobody reads, and the program would
    // no longer end on them.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto tryOpen = [] {
        if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        // 1024 frames at 44100 Hz are about 23 ms of sound per buffer.
        if (sdl().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            // SDL chooses its driver when the audio subsystem starts, so it is shut down here: the
            // second try must start it afresh to pick up the dummy driver.
            sdl().QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    };
    bool open = tryOpen();
    if (!open) {
        qCInfo(lcSound) << "no audio device, using the silent driver:" << sdl().GetError();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        open = tryOpen();
    }
    if (open)
        sdl().Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    return open;
}

bool SdlSoundBackend::ensureOpen()
{
    if (m_tried)
        return m_open;
    m_tried = true;
    // get() waits for a worker that is still busy and leaves the future invalid, so its result is
    // taken once.
    m_open = m_opening.valid() ? m_opening.get() : openDevice();
    if (m_open) {
        sdl().AllocateChannels(int(m_slots.size()));
        sdl().ChannelFinished(channelFinishedHook);
        sdl().HookMusicFinished(streamFinishedHook);
        // Levels set while the device was closed were only stored, and are applied now that the
        // channels exist. setVolume() needs m_open to be true already. The indexes follow the
        // order of SoundChannel.
        setVolume(SoundChannel::Music, m_levels[1]);
        setVolume(SoundChannel::Effect, m_levels[2]);
        setVolume(SoundChannel::Announcement, m_levels[0]);
    }
    return m_open;
}

// A source that starts with ":" is a Qt resource: its decoded chunk is kept in m_resources and
// shared by later plays. A file is decoded for each play, and `owned` tells the caller to free it.
Mix_Chunk *SdlSoundBackend::load(const QString &source, bool *owned)
{
    const bool resource = source.startsWith(QLatin1Char(':'));
    *owned = !resource;
    if (resource) {
        if (Mix_Chunk *c = m_resources.value(source))
            return c;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    SDL_RWops *rw = sdl().RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    // The 1 makes the mixer close rw. `bytes` must live until this returns, since rw reads from it
    // without a copy.
    Mix_Chunk *c = rw ? sdl().LoadWAV_RW(rw, 1) : nullptr;
    if (!c)
        qCWarning(lcSound) << "cannot decode" << source << sdl().GetError();
    else if (resource)
        m_resources.insert(source, c);
    return c;
}

int SdlSoundBackend::start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended)
{
    if (!ensureOpen())
        return 0;
    armIdleClose();
    if (channel == SoundChannel::Announcement)
        return startStream(source, std::move(ended));
    return startChunk(channel, source, loop, std::move(ended));
}

int SdlSoundBackend::startChunk(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended)
{
    bool owned = false;
    Mix_Chunk *chunk = load(source, &owned);
    if (!chunk)
        return 0;
    // Music has channels 0 to 7, effects 8 to 31.
    const int first = channel == SoundChannel::Music ? 0 : kMusicChannels;
    const int last = channel == SoundChannel::Music ? kMusicChannels : int(m_slots.size());
    // A channel is free once its last sound's end has been handled here; when none is, the oldest gives way.
    int chosen = -1;
    for (int c = first; c < last && chosen < 0; ++c) {
        if (m_slots[std::size_t(c)].id == 0)
            chosen = c;
    }
    if (chosen < 0) {
        chosen = first;
        for (int c = first; c < last; ++c) {
            // startedAt grows by one with each play, so the smallest value marks the oldest sound.
            if (m_slots[std::size_t(c)].startedAt < m_slots[std::size_t(chosen)].startedAt)
                chosen = c;
        }
        release(chosen);
    }
    Slot &slot = m_slots[std::size_t(chosen)];
    slot.id = m_nextId++;
    slot.owned = owned ? chunk : nullptr;
    slot.ended = loop ? std::function<void()>() : std::move(ended);
    slot.startedAt = ++m_starts;
    // Published before the play starts, because a very short sound could end on the audio thread
    // before this function returns.
    g_channelIds[std::size_t(chosen)] = slot.id;
    if (sdl().PlayChannelTimed(chosen, chunk, loop ? -1 : 0, -1) < 0) {
        qCWarning(lcSound) << "cannot play" << source << sdl().GetError();
        release(chosen);
        return 0;
    }
    return slot.id;
}

// Halts what plays on a channel (if anything) without reporting an end, and frees what it owned.
void SdlSoundBackend::release(int channel)
{
    Slot &slot = m_slots[std::size_t(channel)];
    g_channelIds[std::size_t(channel)] = 0;
    sdl().HaltChannel(channel);
    if (slot.owned)
        sdl().FreeChunk(slot.owned);
    slot = Slot{};
}

void SdlSoundBackend::channelEnded(int id)
{
    for (std::size_t c = 0; c < m_slots.size(); ++c) {
        // An id without a slot belongs to a sound that was stopped after its end was queued;
        // nothing is reported for it.
        if (m_slots[c].id != id)
            continue;
        // The callback is moved out and the slot emptied before it runs, since it may start a
        // sound that takes this very slot.
        auto ended = std::move(m_slots[c].ended);
        if (m_slots[c].owned)
            sdl().FreeChunk(m_slots[c].owned);
        m_slots[c] = Slot{};
        if (ended)
            ended();
        return;
    }
}

int SdlSoundBackend::startStream(const QString &file, std::function<void()> ended)
{
    haltStream();
    m_stream = sdl().LoadMUS(QFile::encodeName(file).constData());
    if (!m_stream) {
        qCWarning(lcSound) << "cannot open" << file << sdl().GetError();
        return 0;
    }
    m_streamId = m_nextId++;
    m_streamEnded = std::move(ended);
    g_streamId = m_streamId;
    if (sdl().PlayMusic(m_stream, 0) != 0) {
        qCWarning(lcSound) << "cannot play" << file << sdl().GetError();
        haltStream();
        return 0;
    }
    return m_streamId;
}

void SdlSoundBackend::haltStream()
{
    g_streamId = 0;
    m_streamId = 0;
    m_streamEnded = nullptr;
    if (m_open)
        sdl().HaltMusic();
    if (m_stream) {
        sdl().FreeMusic(m_stream);
        m_stream = nullptr;
    }
}

void SdlSoundBackend::streamEnded(int id)
{
    if (id != m_streamId)
        return;
    // Moved out first, because haltStream() clears the member and the callback may start the next
    // announcement, which sets it again.
    auto ended = std::move(m_streamEnded);
    haltStream();
    if (ended)
        ended();
}

void SdlSoundBackend::stop(int id)
{
    // Free slots and an idle stream carry id 0, so without this check stop(0) would match one of
    // them.
    if (id <= 0 || !m_open)
        return;
    if (id == m_streamId) {
        haltStream();
        return;
    }
    for (std::size_t c = 0; c < m_slots.size(); ++c) {
        if (m_slots[c].id == id) {
            release(int(c));
            return;
        }
    }
}

void SdlSoundBackend::setVolume(SoundChannel channel, double level)
{
    // Kept even while the device is closed; ensureOpen() applies it later.
    m_levels[std::size_t(channel)] = level;
    if (!m_open)
        return;
    switch (channel) {
    case SoundChannel::Announcement: sdl().VolumeMusic(volumeOf(level)); break;
    case SoundChannel::Music:
        for (int c = 0; c < kMusicChannels; ++c)
            sdl().Volume(c, volumeOf(level));
        break;
    case SoundChannel::Effect:
        for (int c = kMusicChannels; c < int(m_slots.size()); ++c)
            sdl().Volume(c, volumeOf(level));
        break;
    }
}

int SdlSoundBackend::lengthMs(const QString &file)
{
    if (!ensureOpen())
        return -1;
    armIdleClose();
    Mix_Music *music = sdl().LoadMUS(QFile::encodeName(file).constData());
    if (!music)
        return -1;
    const double seconds = sdl().MusicDuration(music);
    sdl().FreeMusic(music);
    // Rounded to the nearest millisecond: 1.2346 s gives 1235. A negative duration means the mixer
    // does not know it.
    return seconds < 0 ? -1 : static_cast<int>(seconds * 1000.0 + 0.5);
}
