#include "components/TableCheckpointer.h"

#include "platform/BackgroundThread.h"

#include <QFile>
#include <QLoggingCategory>
#include <chrono>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcTableCheckpointer, "prizedraw.tablestore.checkpoint")

namespace {
// Writes that come together (ten phones at once) are folded together: one pair of disk syncs for the lot.
constexpr auto kGathering = std::chrono::milliseconds(20);
} // namespace

TableCheckpointer::TableCheckpointer(const QString &path) : m_path(path)
{
    m_thread = std::thread([this] { run(); });
}

TableCheckpointer::~TableCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void TableCheckpointer::logGrew()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_wake.notify_one();
}

void TableCheckpointer::run()
{
    // The screen comes first when the processor is short; the disk waits are this thread's alone.
    BackgroundThread::yieldToTheScreen();
    const QByteArray nativePath = QFile::encodeName(m_path);
    if (sqlite3_open_v2(nativePath.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        qCWarning(lcTableCheckpointer) << m_path << "cannot be opened to fold its log in";
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    } else {
        // A connection finds the log when it first reads the file; until then a fold would do nothing.
        sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stopping; });
        if (m_stopping)
            break;
        m_wake.wait_for(lock, kGathering, [this] { return m_stopping; });
        if (m_stopping)
            break;
        m_pending = false;
        lock.unlock();
        fold();
        lock.lock();
    }
    lock.unlock();
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool TableCheckpointer::fold()
{
    if (!m_db)
        return false;
    // Passive: copies what no reader still needs and never waits for a lock; what is left over goes with the
    // next fold.
    int logged = 0, folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &folded);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        qCWarning(lcTableCheckpointer) << m_path << "log not folded in:" << sqlite3_errmsg(m_db);
        return false;
    }
    if (folded < logged) {
        // A reader still needs part of the log: try again shortly.
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    return rc == SQLITE_OK;
}
