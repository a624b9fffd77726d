/*
 * Runs one background job that reads photos, shrinks them and appends the results to the cache
 * table. The constructor queues the job on a single-thread pool, and the job and its owner meet
 * only in the Shared state: flags, a mutex and the map of finished images. Each way out of run()
 * goes through finish(), because cancel(), which the destructor also calls, blocks until that has
 * happened.
 */
#include "draws/photo/ThumbnailRebuild.h"

#include "components/TableStore.h"
#include "formats/Picture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Owned jointly by the object and the queued job. The mutex guards `stored` and `made`; the two
// atomics can be read without it.
struct ThumbnailRebuild::Shared
{
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    bool stored = false;
    mutable std::mutex mutex;
    std::condition_variable ended;
    QHash<QString, QImage> made;

    void run(const QString &directory, const QList<PhotoGuest> &guests);
    void finish(bool cacheTookThem)
    {
        std::lock_guard lock(mutex);
        stored = cacheTookThem;
        // Set after `stored` and under the mutex, so whoever sees it finds the result ready, and a
        // waiter in cancel() cannot miss the wake-up.
        done.store(true, std::memory_order_release);
        ended.notify_all();
    }
};

void ThumbnailRebuild::Shared::run(const QString &directory, const QList<PhotoGuest> &guests)
{
    // A job cancelled while still queued must report its end too, or cancel() would wait forever.
    if (cancelled.load()) {
        finish(false);
        return;
    }
    // The screen's connections have checked both files when they opened them.
    TableStore photos(directory);
    photos.setIntegrityCheck(TableStore::IntegrityCheck::HeaderAndSchema);
    if (!photos.openTable(PhotoDatabase::tableName())) {
        finish(false);
        return;
    }
    QHash<QString, int> wanted;
    for (const PhotoGuest &g : guests)
        wanted.insert(PhotoDatabase::thumbnailKey(g.number, g.arrived), g.number);
    // Where each guest is now: the keys alone, without the photos.
    QList<std::pair<int, QString>> where;
    int record = 0;
    photos.scanTexts(
        {QStringLiteral("序号"), QStringLiteral("到时")}, 1, photos.recordCount(), [&](const std::string_view *texts) {
            // Counts every scanned row, wanted or not, since the count is the record number that
            // readRange() needs later.
            ++record;
            const QString key =
                PhotoDatabase::thumbnailKey(QByteArray(texts[0].data(), qsizetype(texts[0].size())).toInt(),
                                            TableStore::dateTimeFromText(texts[1]));
            if (wanted.contains(key))
                where.append({record, key});
        });
    QList<TableRecord> rows;
    for (const auto &[at, key] : std::as_const(where)) {
        if (cancelled.load())
            break;
        // A read that yields nothing gives an empty record, which the size test below skips.
        const TableRecord r = photos.readRange(at, 1).value(0);
        // Deleted or moved since the keys were read: left for another time.
        if (r.size() < 5 || PhotoDatabase::thumbnailKey(r.at(0).toInt(), r.at(3).toDateTime()) != key)
            continue;
        const QImage thumbnail = PhotoDatabase::makeThumbnail(Picture::decode(r.at(4).toByteArray()));
        rows.append({r.at(0).toInt(), r.at(3).toDateTime(), PhotoDatabase::thumbnailBytes(thumbnail)});
        // Taken just for the insert, so thumbnails() never waits for a photo to be read or
        // decoded.
        std::lock_guard lock(mutex);
        made.insert(key, thumbnail);
    }
    photos.closeAllTables();
    TableStore cache(directory);
    cache.setIntegrityCheck(TableStore::IntegrityCheck::HeaderAndSchema);
    cache.setSynced(false);
    // With no rows the cache is not even opened and isStored() stays false.
    finish(!rows.isEmpty() && cache.openTable(PhotoDatabase::thumbnailTableName()) && cache.appendRecords(rows));
}

ThumbnailRebuild::ThumbnailRebuild(const QString &directory, const QList<PhotoGuest> &guests)
    : m_shared(std::make_shared<Shared>())
{
    // The worker holds the shared part: it ends on its own when the rebuild is dropped.
    workers()->start([shared = m_shared, directory, guests] { shared->run(directory, guests); });
}

ThumbnailRebuild::~ThumbnailRebuild()
{
    cancel();
}

bool ThumbnailRebuild::isDone() const
{
    return m_shared->done.load(std::memory_order_acquire);
}

bool ThumbnailRebuild::isStored() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->stored;
}

QHash<QString, QImage> ThumbnailRebuild::thumbnails() const
{
    std::lock_guard lock(m_shared->mutex);
    // Before the job is done this is a partial set; the lock keeps the copy apart from the
    // worker's inserts.
    return m_shared->made;
}

void ThumbnailRebuild::cancel()
{
    m_shared->cancelled.store(true);
    std::unique_lock lock(m_shared->mutex);
    // As the pool has one thread, this can also wait for an earlier job to finish.
    m_shared->ended.wait(lock, [this] { return m_shared->done.load(); });
}

QThreadPool *ThumbnailRebuild::workers()
{
    // Becomes null when the application deletes the pool, so a later call builds a new one. The
    // check has no lock: call it from one thread.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("thumbnailWorkers"));
        pool->setMaxThreadCount(1);
    }
    return pool;
}
