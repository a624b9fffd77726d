#pragma once
#include <QString>
#include <functional>

// Plays the sounds of the system. The program uses SDL2_mixer; tests install a recorder.
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;

    // The window's current sound: a WAV held in memory (a resource path ":/..." or a file name).
    // A new current sound replaces the one playing.
    virtual void playSound(const QString &source, bool loop) = 0;
    virtual void stopSound() = 0;

    // A short effect mixed over whatever else plays (key clicks, a step change).
    virtual void playEffect(const QString &source) = 0;

    // An MP3 (or WAV) file played by name. onFinished runs on the GUI thread when the file has played
    // to its end; it is not called when stopMusic() or another playMusic() ends it first.
    virtual void playMusic(const QString &file, std::function<void()> onFinished = {}) = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0;

    // Length of a sound file in milliseconds; -1 when it cannot be read.
    virtual int lengthMs(const QString &file) = 0;
};

class Sound
{
public:
    static SoundBackend &backend();
    // nullptr restores the SDL backend. Not owned.
    static void setBackend(SoundBackend *backend);

    static void play(const QString &source, bool loop = false) { backend().playSound(source, loop); }
    static void stop() { backend().stopSound(); }
    static void effect(const QString &source) { backend().playEffect(source); }
    static void playMusic(const QString &file, std::function<void()> onFinished = {})
    {
        backend().playMusic(file, std::move(onFinished));
    }
    static void stopMusic() { backend().stopMusic(); }
    static int lengthMs(const QString &file) { return backend().lengthMs(file); }

    // Writes a built-in sound (a resource) to a file, for the players that take a file name.
    static bool exportResource(const QString &resource, const QString &file);
};
