#pragma once
// The private temporary folder of a screen's recordings ("Winning.mp3", "Broken.mp3", ...), which the sound layer
// plays by file name.
//
// How a screen uses it: GameScreen makes one when the screen opens; the screen writes its embedded recordings into
// it with write(), plays them with play() (or hands file() to the player) and the folder with everything in it is
// removed when the screen closes. The files never go beside the program or into the working directory, so they
// neither overwrite nor later delete an operator's own files of the same names, and two screens never share them.
#include <QString>

#include <memory>

class QTemporaryDir;

class SoundFolder
{
public:
    // A new folder under the system's temporary folder, named after the screen ("prizedraw-egg-XXXXXX").
    explicit SoundFolder(const QString &screenName);
    ~SoundFolder();
    SoundFolder(const SoundFolder &) = delete;
    SoundFolder &operator=(const SoundFolder &) = delete;

    // Copies an embedded recording (":/sounds/...") into the folder as `name`; false when it could not.
    bool write(const QString &resource, const QString &name);
    // The full path of a recording written here; empty when there is none (never written, or removed).
    QString file(const QString &name) const;
    // The folder; empty once removed.
    QString path() const;
    // Removes the folder and every file in it.
    void remove();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
