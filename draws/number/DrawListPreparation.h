#pragma once
#include "draws/number/ParticipantPool.h"

#include <QString>
#include <memory>

class QThreadPool;

// The pool of a number draw and its participant list as drawn, prepared on a worker thread while the screen
// waits for the draw minute, so that the draw starts on time however large the pool.
//
// The worker reads the pool file, then writes the list file (every entry as UTF-8 and CRLF, see DrawRecord)
// to a hidden file in the record folder, hashing it on the way; the draw's record later takes that file
// under its own name. The pool is ready long before the list of a pool of millions: the screen rolls from
// the pool meanwhile and commits its first winner only once the list's hash is known. The list is written
// from the pool in memory, so the list recorded is always the pool drawn from.
//
// The file's identity (device, inode, size, modification time) is noted before and after the read; at the
// draw minute isCurrent() tells whether the file on disk is still the one read, and a list that changed
// meanwhile is read again.
//
// Polled from the GUI thread. Cancelling (or deleting) never waits for a read: a worker still reading stops
// before it writes anything; one that is writing is waited for until its next piece (microseconds), and its
// file removed. No file of a cancelled preparation stays behind, and one left by an earlier run of the
// program that ended abruptly is removed when the next list is written.
class DrawListPreparation
{
public:
    struct Source
    {
        QString path; // empty: no list chosen, an empty pool
        bool imported = false;
        bool operator==(const Source &other) const = default;
    };

    DrawListPreparation(Source source, const QString &recordFolder);
    ~DrawListPreparation();
    DrawListPreparation(const DrawListPreparation &) = delete;
    DrawListPreparation &operator=(const DrawListPreparation &) = delete;

    const Source &source() const { return m_source; }

    bool isPoolReady() const;
    // The pool read, once isPoolReady().
    std::shared_ptr<const ParticipantPool> pool() const;
    // Whether the file on disk is still the one the pool was read from (once isPoolReady()).
    bool isCurrent() const;

    // The list is written and hashed (or could not be written); an empty pool writes no list.
    bool isDone() const;
    QString listSha256() const;
    qsizetype listEntries() const;
    // The written list file, handed over to the caller, who renames or removes it; empty when it could not
    // be written.
    QString takeListFile();

    // Stops the worker; nothing it wrote stays.
    void cancel();

    // The threads the lists are prepared on, one list at a time (Qt's painting uses the global pool, which
    // a list of millions must not hold). Owned by the application, which waits for them when it ends.
    static QThreadPool *workers();

    // The hidden name of a list still being written ends so.
    static QString partSuffix() { return QStringLiteral(".part"); }

private:
    struct Shared;

    Source m_source;
    std::shared_ptr<Shared> m_shared;
    bool m_listTaken = false;
};
