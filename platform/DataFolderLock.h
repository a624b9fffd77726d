#pragma once
#include <QString>

// One console per data folder. The lock is an advisory lock on "prizedraw.lock" in the folder: the
// operating system frees it when the process ends in any way (a crash or a kill included), so a lock
// is never left stale. The file itself stays; it holds nothing.
class DataFolderLock
{
public:
    enum class Result {
        Acquired,   // this process is the folder's only console
        InUse,      // another process holds the folder
        NotWritable // nothing can be written there (the folder is missing or belongs to someone else)
    };

    explicit DataFolderLock(const QString &directory);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    static QString fileName() { return QStringLiteral("prizedraw.lock"); }

    Result acquire();
    void release();
    bool isHeld() const { return m_fd >= 0; }

    // Whether a new file can be made in the folder (a temporary one, removed at once).
    static bool isWritable(const QString &directory);

private:
    QString m_directory;
    int m_fd = -1;
};
