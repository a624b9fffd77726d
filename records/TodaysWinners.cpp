/*
 * Runs one look-up of a day's winning numbers on a pool thread and hands the outcome over through
 * state that the object and the job both hold. The constructor queues the job, which reads the
 * local table when the URI is empty and asks the server otherwise. Until the job raises its done
 * flag, the accessors answer with false or empty values. The static readings can also be called
 * directly and then block their caller.
 */
#include "records/TodaysWinners.h"

#include "components/TableStore.h"
#include "records/SharedWinnersBackend.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <atomic>

// The job alone writes the plain fields, and the accessors read them only after done is true, so
// no lock is needed.
struct TodaysWinners::Shared
{
    std::atomic<bool> done{false};
    bool ok = false;
    QString error;
    QSet<QString> numbers;
};

TodaysWinners::TodaysWinners(const QString &runDirectory, const QString &sharedUri, const QDate &day)
    : m_day(day), m_shared(std::make_shared<Shared>())
{
    // Captures the shared state and not this, so the job still has somewhere to write after the
    // object is deleted.
    workers()->start([shared = m_shared, runDirectory, sharedUri, day] {
        QString why;
        std::optional<QSet<QString>> numbers =
            sharedUri.isEmpty() ? readLocal(runDirectory, day, &why) : readShared(sharedUri, day, &why);
        shared->ok = numbers.has_value();
        shared->error = why;
        if (numbers)
            shared->numbers = std::move(*numbers);
        // Must stay the last write: the release pairs with the acquire in isDone(), so whoever
        // sees true also sees the fields set above.
        shared->done.store(true, std::memory_order_release);
    });
}

TodaysWinners::~TodaysWinners() = default;

bool TodaysWinners::isDone() const
{
    return m_shared->done.load(std::memory_order_acquire);
}

bool TodaysWinners::ok() const
{
    return isDone() && m_shared->ok;
}

QString TodaysWinners::error() const
{
    return isDone() ? m_shared->error : QString();
}

const QSet<QString> &TodaysWinners::numbers() const
{
    static const QSet<QString> none;
    return isDone() ? m_shared->numbers : none;
}

std::optional<QSet<QString>> TodaysWinners::readLocal(const QString &runDirectory, const QDate &day, QString *why)
{
    QSet<QString> numbers;
    if (!TableStore::hasTableFile(runDirectory, WinnersDatabase::tableName()))
        return numbers;
    TableStore store(runDirectory);
    store.setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
    if (!store.openTable(WinnersDatabase::tableName())) {
        if (why)
            *why = store.lastError();
        return std::nullopt;
    }
    // Dates are stored as "yyyy-MM-dd HH:mm:ss.zzz": the day is the text's start.
    const QByteArray dayText = day.toString(Qt::ISODate).toLatin1();
    // Only a view: dayText must outlive the scan.
    const std::string_view dayView(dayText.constData(), static_cast<size_t>(dayText.size()));
    // A prize forfeited at its draw was not won.
    const QStringList fields = {QStringLiteral("手机"), QStringLiteral("日期"), QStringLiteral("领取")};
    const QByteArray forfeited = WinnersList::forfeitedMark().toUtf8();
    const std::string_view forfeitedView(forfeited.constData(), static_cast<size_t>(forfeited.size()));
    constexpr int kSlice = 65536;
    // Rows count from 1; 70000 rows give slices of 65536 and 4464, and the short one ends the
    // loop.
    for (int first = 1;; first += kSlice) {
        const qint64 read = store.scanTexts(fields, first, kSlice, [&](const std::string_view *t) {
            if (t[1].substr(0, dayView.size()) == dayView && t[2] != forfeitedView)
                numbers.insert(QString::fromUtf8(t[0].data(), static_cast<qsizetype>(t[0].size())));
        });
        if (read < 0) {
            if (why)
                *why = store.lastError();
            return std::nullopt;
        }
        if (read < kSlice)
            break;
    }
    store.closeAllTables();
    return numbers;
}

std::optional<QSet<QString>> TodaysWinners::readShared(const QString &uri, const QDate &day, QString *why)
{
    return SharedWinnersBackend::numbersWonOn(uri, day, why);
}

QThreadPool *TodaysWinners::workers()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("todaysWinnersWorkers"));
        // One thread, so look-ups run one after another.
        pool->setMaxThreadCount(1);
    }
    return pool;
}
