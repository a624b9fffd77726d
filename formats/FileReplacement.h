#pragma once
#include <QString>
#include <QTemporaryFile>

// A file written piece by piece, for a writer that returns to the event loop between pieces: the pieces go
// to a temporary file beside the target, and commit() renames it over the target without waiting for the
// disk (the file system still puts the data before the new name, so a crash leaves the old file or the new
// one whole). Dropped before commit(), or after a failed write, it leaves the target as it was and no
// temporary file behind.
class FileReplacement
{
public:
    explicit FileReplacement(const QString &path);
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    bool isOpen() const { return m_open; }
    QIODevice &device() { return m_file; }
    bool commit();

private:
    QString m_target;
    QTemporaryFile m_file;
    bool m_open = false;
};
