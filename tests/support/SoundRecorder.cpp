#include "SoundRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
SoundBackend *g_current = nullptr;
}

SoundRecorder::SoundRecorder() : m_previous(g_current)
{
    g_current = this;
    Sound::setBackend(this);
}

SoundRecorder::~SoundRecorder()
{
    g_current = m_previous;
    Sound::setBackend(m_previous);
}

void SoundRecorder::playSound(const QString &source, bool loop)
{
    log << (loop ? QStringLiteral("loop:") : QStringLiteral("play:")) + source;
}

void SoundRecorder::stopSound()
{
    log << QStringLiteral("stop");
}

void SoundRecorder::playEffect(const QString &source)
{
    log << QStringLiteral("effect:") + source;
}

void SoundRecorder::playMusic(const QString &file, std::function<void()> onFinished)
{
    log << QStringLiteral("music:") + file;
    const unsigned generation = ++m_generation;
    if (onFinished && musicEnds) {
        QTimer::singleShot(0, QCoreApplication::instance(), [this, generation, done = std::move(onFinished)] {
            if (generation == m_generation && g_current == this)
                done();
        });
    }
}

void SoundRecorder::stopMusic()
{
    ++m_generation;
    log << QStringLiteral("stopMusic");
}

int SoundRecorder::lengthMs(const QString &file)
{
    if (!QFile::exists(file))
        return -1;
    return lengthByName.value(QFileInfo(file).fileName(), reportedLength);
}
