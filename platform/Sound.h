#pragma once
#include <QString>
#include <functional>

// The sounds of the system come out of one mixer with three channels, so that none cuts another:
// announcements (the voice page's scheduled voices and its preview), music (the sound a draw screen plays
// for its scene: a roll, a fanfare, a prompt) and short effects (key clicks, a smash, the shutter).
// While an announcement speaks, the music channel is lowered and restored after it (ducking).
//
// Who plays what: a window plays through its own SoundPlayer, which knows the sounds that window started and
// stops only those when the window closes. The Sound class below is the mixer's front: it hands sounds to the
// device (SDL2_mixer in the program, a recorder in tests) and does the ducking.
enum class SoundChannel { Announcement, Music, Effect };

// The device under the mixer. In the program SDL2_mixer; tests install a recorder.
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;

    // Starts `source` (a resource ":/..." or a file, WAV or MP3) on a channel of the given kind and answers an id
    // above 0 that names this one playing, or 0 when it cannot play. `ended` runs on the GUI thread when the sound
    // has played to its end; never when it was stopped, never for a loop. Ids are never reused.
    virtual int start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended) = 0;
    // Stops one sound; an id that has ended already is ignored.
    virtual void stop(int id) = 0;
    // The level (0 to 1) of every sound of a channel, those playing and those started later.
    virtual void setVolume(SoundChannel channel, double level) = 0;
    // Length of a sound file in milliseconds; -1 when it cannot be read.
    virtual int lengthMs(const QString &file) = 0;
    // Makes the device ready to play, so that the first sound started later does not wait for it.
    virtual void prepare() {}
};

class Sound
{
public:
    // The music channel's level while an announcement speaks.
    static constexpr double kDuckedLevel = 0.3;

    static SoundBackend &backend();
    // nullptr restores the SDL backend. Not owned.
    static void setBackend(SoundBackend *backend);

    // Starts a sound on the device; an announcement lowers the music until it ends or is stopped.
    static int start(SoundChannel channel, const QString &source, bool loop, std::function<void()> ended = {});
    static void stop(int id);
    static bool isDucking();

    static int lengthMs(const QString &file) { return backend().lengthMs(file); }
    // Opens the device ahead of a sound that comes at a moment nobody chooses (a scheduled voice in the middle of a
    // draw's animation, the shutter of a guest signing in from a phone): loading the sound libraries and opening the
    // device take tens of milliseconds and more, longer with a sound server. The program does it on a worker; the
    // first sound waits only for what is left of it.
    static void prepare() { backend().prepare(); }

    // Writes a built-in sound (a resource) to a file, for the players that take a file name.
    static bool exportResource(const QString &resource, const QString &file);
};
