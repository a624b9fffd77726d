#pragma once
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Folds the write-ahead log of a table file into the file, on a thread of its own and through a connection of
// its own, shortly after each write, and makes the log and the file reach the disk there. The writer's commits
// then cost no wait for the disk: they only add to the log, which survives a crash of the program and is read
// with the file; a power cut loses at most the writes of the last moment, and damages nothing.
//
// A fold never waits for the writer or holds it up: it takes what the log holds when it starts, and a write
// meanwhile asks for the next fold.
class TableCheckpointer
{
public:
    explicit TableCheckpointer(const QString &path);
    // Stops after the fold at hand; the writer's own connection folds in the rest when it closes.
    ~TableCheckpointer();
    TableCheckpointer(const TableCheckpointer &) = delete;
    TableCheckpointer &operator=(const TableCheckpointer &) = delete;

    // Called after each commit of the writer (any thread): a fold follows soon.
    void logGrew();

private:
    void run();
    // A fold of the whole log as it is now; whether it went through.
    bool fold();

    QString m_path;
    sqlite3 *m_db = nullptr; // the worker's connection, used on the worker thread only
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_pending = false;
    bool m_stopping = false;
    std::thread m_thread;
};
