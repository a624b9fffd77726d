#include "draws/number/DrawListPreparation.h"

#include "records/DrawRecord.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryFile>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcDrawList, "prizedraw.drawlist")

// What tells one version of a file from another without reading it.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileIdentity of(const QString &path)
    {
        FileIdentity identity;
        struct stat info
        {
        };
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
            return identity;
        identity.exists = true;
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        identity.size = info.st_size;
        identity.modified = info.st_mtim;
        return identity;
    }
    bool operator==(const FileIdentity &o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};
} // namespace

// What the worker and the screen share. The worker fills in the results and then publishes them through
// poolReady and done (release); the screen reads them only after seeing those (acquire).
struct DrawListPreparation::Shared
{
    std::atomic<bool> cancelled{false};
    std::atomic<bool> poolReady{false};
    std::atomic<bool> done{false};

    // Guards the moment the worker starts writing against a cancel, and the end of its writing.
    std::mutex mutex;
    std::condition_variable ended;
    bool writing = false;
    bool finished = false;

    std::shared_ptr<const ParticipantPool> pool;
    FileIdentity identity;
    bool readWhileStill = false; // the file did not change while it was read
    QString listFile;
    QString listSha256;

    void run(const DrawListPreparation::Source &source, const QString &folder);
    void finish()
    {
        {
            std::lock_guard lock(mutex);
            writing = false;
            finished = true;
        }
        ended.notify_all();
    }
};

void DrawListPreparation::Shared::run(const DrawListPreparation::Source &source, const QString &folder)
{
    const FileIdentity before = FileIdentity::of(source.path);
    auto read = std::make_shared<ParticipantPool>();
    if (!source.path.isEmpty() && !cancelled.load())
        *read =
            source.imported ? ParticipantPool::readImportedFile(source.path) : ParticipantPool::readFile(source.path);
    identity = before;
    readWhileStill = before == FileIdentity::of(source.path);
    pool = read;
    poolReady.store(true, std::memory_order_release);

    {
        std::lock_guard lock(mutex);
        if (cancelled.load() || read->isEmpty()) {
            finished = true;
            done.store(true, std::memory_order_release);
            ended.notify_all();
            return;
        }
        writing = true;
    }

    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A hidden name of our own: the record names the list after the draw's start when it takes it. The name
    // carries the process: one console runs per data folder, so a list of another process is left over
    // from a program that ended without cleaning up (a crash, a power cut).
    const QString ours = QStringLiteral(".list-%1-").arg(QCoreApplication::applicationPid());
    const QDir records(folder);
    for (const QString &name : records.entryList({QStringLiteral(".list-*") + DrawListPreparation::partSuffix()},
                                                 QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(ours))
            QFile::remove(records.filePath(name));
    }
    QTemporaryFile file(records.filePath(ours + QStringLiteral("XXXXXX") + DrawListPreparation::partSuffix()));
    file.setAutoRemove(false);
    bool writable = QDir().mkpath(folder) && file.open();
    if (!writable)
        qCWarning(lcDrawList) << "cannot write the participant list in" << folder;
    const ParticipantPool &entries = *read;
    const bool whole = DrawRecord::forEachListChunk(
        entries.size(), [&entries](qsizetype i) { return entries.entry(static_cast<int>(i)); },
        [&](const QByteArray &chunk) {
            if (cancelled.load(std::memory_order_relaxed))
                return false;
            hash.addData(chunk);
            // A full disk leaves the record without its list, but its hash is still known.
            if (writable && file.write(chunk) != chunk.size()) {
                qCWarning(lcDrawList) << "cannot write the participant list" << file.fileName();
                writable = false;
            }
            return true;
        });
    // On the disk before the record takes it under its name, as the record itself is.
    if (writable)
        writable = file.flush() && file.error() == QFileDevice::NoError && ::fsync(file.handle()) == 0;
    file.close();
    if (!whole || !writable) {
        if (file.exists())
            file.remove();
    } else {
        listFile = file.fileName();
    }
    if (whole)
        listSha256 = QString::fromLatin1(hash.result().toHex());
    done.store(true, std::memory_order_release);
    finish();
    // Cancelled while it was finished: the cancel did not wait for it, so the list it leaves is removed here (the
    // preparation removes it too when it sees it done; removing it twice does no harm).
    if (cancelled.load() && !listFile.isEmpty())
        QFile::remove(listFile);
}

DrawListPreparation::DrawListPreparation(Source source, const QString &recordFolder)
    : m_source(std::move(source)), m_shared(std::make_shared<Shared>())
{
    // The worker holds the shared part: a preparation dropped while it reads lets it end on its own, and
    // the application waits for the workers before it exits.
    workers()->start([shared = m_shared, source = m_source, recordFolder] { shared->run(source, recordFolder); });
}

DrawListPreparation::~DrawListPreparation()
{
    cancel();
    // A list finished before the cancel and never taken is ours to remove.
    if (!m_listTaken && m_shared->done.load(std::memory_order_acquire) && !m_shared->listFile.isEmpty())
        QFile::remove(m_shared->listFile);
}

QThreadPool *DrawListPreparation::workers()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("drawListWorkers"));
        pool->setMaxThreadCount(1);
    }
    return pool;
}

bool DrawListPreparation::isPoolReady() const
{
    return m_shared->poolReady.load(std::memory_order_acquire);
}

std::shared_ptr<const ParticipantPool> DrawListPreparation::pool() const
{
    return isPoolReady() ? m_shared->pool : nullptr;
}

bool DrawListPreparation::isCurrent() const
{
    return isPoolReady() && m_shared->readWhileStill && FileIdentity::of(m_source.path) == m_shared->identity;
}

bool DrawListPreparation::isDone() const
{
    return m_shared->done.load(std::memory_order_acquire);
}

QString DrawListPreparation::listSha256() const
{
    return isDone() ? m_shared->listSha256 : QString();
}

qsizetype DrawListPreparation::listEntries() const
{
    return isPoolReady() ? m_shared->pool->size() : 0;
}

QString DrawListPreparation::takeListFile()
{
    if (!isDone() || m_listTaken)
        return {};
    m_listTaken = true;
    return m_shared->listFile;
}

void DrawListPreparation::cancel()
{
    // Not waited for (the screen closing does not wait for a worker): a worker still reading sees the cancel
    // before it writes; one writing stops at its next piece and removes what it wrote; one that had just
    // finished removes its list itself.
    m_shared->cancelled.store(true);
}
