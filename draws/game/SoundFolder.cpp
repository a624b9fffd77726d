/*
 * Creates a uniquely named temporary folder and treats a null m_dir as both "could not be created"
 * and "already removed", so writes then fail and lookups return empty text.
 */
#include "draws/game/SoundFolder.h"

#include "platform/Sound.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

SoundFolder::SoundFolder(const QString &screenName)
    : m_dir(
          std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("prizedraw-%1-XXXXXX").arg(screenName))))
{
    if (!m_dir->isValid())
        m_dir.reset();
}

SoundFolder::~SoundFolder()
{
    remove();
}

bool SoundFolder::write(const QString &resource, const QString &name)
{
    return m_dir && Sound::exportResource(resource, m_dir->filePath(name));
}

QString SoundFolder::file(const QString &name) const
{
    if (!m_dir)
        return QString();
    const QString path = m_dir->filePath(name);
    // Checked on disk at each call, so a recording whose export left no file gives empty text.
    return QFileInfo::exists(path) ? path : QString();
}

QString SoundFolder::path() const
{
    return m_dir ? m_dir->path() : QString();
}

void SoundFolder::remove()
{
    if (!m_dir)
        return;
    m_dir->remove();
    // Makes a second call, such as the destructor's, do nothing.
    m_dir.reset();
}
