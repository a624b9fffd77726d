/*
 * Content gathers in a temporary file beside the target, on the same file system, until commit()
 * renames it over the target in one step.
 */
#include "formats/FileReplacement.h"

#include <QFileInfo>
#include <cstdio>

FileReplacement::FileReplacement(const QString &path)
    : m_target(QFileInfo(path).absoluteFilePath()), m_file(m_target + QStringLiteral(".XXXXXX"))
{
    m_open = m_file.open();
}

bool FileReplacement::commit()
{
    if (!m_open || !m_file.flush() || m_file.error() != QFileDevice::NoError)
        return false; // the temporary file removes itself
    // From here a second commit() returns false.
    m_open = false;
    // An existing file keeps its permissions; a new one gets the usual read-for-all.
    const QFileInfo target(m_target);
    m_file.setPermissions(target.exists() ? target.permissions()
                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther);
    m_file.close();
    // QFile::rename would refuse an existing target; the POSIX call replaces it.
    if (::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        return false;
    // Only after success: a failed rename leaves auto-removal on, so the temporary file still
    // goes.
    m_file.setAutoRemove(false);
    return true;
}
