/*
 * Keeps a second process out of a data folder by holding a file lock for as long as the descriptor
 * in m_fd stays open. acquire() opens and locks the file, then probes the folder for writing;
 * release() or the destructor gives the lock up.
 */
#include "platform/DataFolderLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataFolderLock::DataFolderLock(const QString &directory) : m_directory(directory) {}

DataFolderLock::~DataFolderLock()
{
    release();
}

bool DataFolderLock::isWritable(const QString &directory)
{
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".write-check-XXXXXX")));
    return probe.open();
}

DataFolderLock::Result DataFolderLock::acquire()
{
    if (isHeld())
        return Result::Acquired;
    const QByteArray path = QFile::encodeName(QDir(m_directory).filePath(fileName()));
    // The lock file may be there already, left by an earlier run; it is only opened, never emptied.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A file that may only be read can still be locked: flock needs no write access.
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Result::NotWritable;
    // LOCK_NB makes a taken lock fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Result::InUse;
    }
    m_fd = fd;
    return isWritable(m_directory) ? Result::Acquired : Result::NotWritable;
}

void DataFolderLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
