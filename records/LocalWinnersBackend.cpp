#include "records/LocalWinnersBackend.h"

#include "components/TableStore.h"
#include "records/PastWinnersReader.h"
#include "records/PastWinnersRows.h"
#include "records/WinnersDatabase.h"

namespace {

class LocalReader : public PastWinnersReader
{
public:
    explicit LocalReader(std::unique_ptr<TableStore> store) : m_store(std::move(store))
    {
        m_total = m_store->recordCount();
    }
    qint64 total() const override { return m_total; }
    qint64 readSome(PastWinnersRows &rows, qint64 count) override
    {
        static const QStringList fields = {QStringLiteral("手机"), QStringLiteral("奖类"), QStringLiteral("奖名"),
                                           QStringLiteral("领取"), QStringLiteral("姓名"), QStringLiteral("日期")};
        // Everything read (a list that is a whole number of batches is asked once more): no more rows, no error.
        if (m_next >= m_total)
            return 0;
        if (m_next == 0)
            rows.reserve(m_total);
        const auto dateOf = [](std::string_view raw) { return TableStore::dateTimeFromText(raw); };
        const qint64 read = m_store->scanTexts(
            fields, static_cast<int>(m_next) + 1, static_cast<int>(count),
            [&](const std::string_view *t) { rows.append(t[0], t[1], t[2], t[3], t[4], t[5], dateOf); });
        if (read > 0)
            m_next += read;
        // The file is closed as soon as every record is read.
        if (read <= 0 || m_next >= m_total)
            m_store->closeAllTables();
        return read;
    }

private:
    std::unique_ptr<TableStore> m_store;
    qint64 m_total = 0;
    qint64 m_next = 0;
};

} // namespace

LocalWinnersBackend::LocalWinnersBackend(const QString &runDirectory) : m_directory(runDirectory) {}

namespace {
// The winners file is checked whole only when it was left open by an unclean end (a crash, a power cut); every
// other open checks its header and columns. A whole check of ten million records takes a minute.
std::unique_ptr<TableStore> openStore(const QString &directory)
{
    auto store = std::make_unique<TableStore>(directory);
    store->setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
    return store;
}
} // namespace

std::optional<bool> LocalWinnersBackend::hasRun(const QString &runId)
{
    auto owned = openStore(m_directory);
    TableStore &store = *owned;
    if (!store.openTable(WinnersDatabase::tableName()))
        return TableStore::hasTableFile(m_directory, WinnersDatabase::tableName()) ? std::nullopt
                                                                                   : std::optional<bool>(false);
    return store.hasBatch(runId);
}

WinnersBackend::SaveResult LocalWinnersBackend::saveRun(const QList<RunRecord> &records, const QString &runId)
{
    auto owned = openStore(m_directory);
    TableStore &store = *owned;
    const QString table = WinnersDatabase::tableName();
    // A file of no bytes (left by a database tool that only looked) is an empty database: the table is
    // made in it.
    if (!TableStore::hasTableFile(m_directory, table) && !store.createTable(table, WinnersDatabase::fields())) {
        m_error = store.lastError();
        return SaveResult::CannotCreate;
    }
    if (!store.openTable(table)) {
        m_error = store.lastError();
        return SaveResult::CannotOpen;
    }
    // The run is in the database already (another save of the same journal got there first): saved.
    if (store.hasBatch(runId))
        return SaveResult::Saved;
    QList<TableRecord> values;
    values.reserve(records.size());
    for (const RunRecord &r : records)
        values.append({r.row.number, r.row.prizeClass, r.row.prizeName, r.row.claimed, r.row.claimant, r.day});
    // A table that opens but takes no records (a read-only file or folder, a full disk) cannot be used
    // for the save either.
    if (!store.appendRecords(values, runId)) {
        m_error = store.lastError();
        return SaveResult::CannotOpen;
    }
    return SaveResult::Saved;
}

DeskAnswer LocalWinnersBackend::claim(const WinnerRow &row, const QString &claimant)
{
    DeskAnswer answer{DeskAnswer::Claimed, row};
    answer.row.claimed = QStringLiteral("是");
    answer.row.claimant = claimant;
    return answer;
}

bool LocalWinnersBackend::hasPastWinners() const
{
    return TableStore::hasTableFile(m_directory, WinnersDatabase::tableName());
}

std::unique_ptr<PastWinnersReader> LocalWinnersBackend::openPastWinners()
{
    auto store = openStore(m_directory);
    if (!store->openTable(WinnersDatabase::tableName())) {
        m_error = store->lastError();
        return nullptr;
    }
    return std::make_unique<LocalReader>(std::move(store));
}
