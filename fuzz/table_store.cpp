// A table file of any bytes opened by the table store: the header check first, then SQLite and the check of
// the field definitions; a table that opens is read whole, searched and appended to.
#include "FuzzCheck.h"

#include "components/TableStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cstdint>

// The store warns of every file it refuses; millions of them would only slow the fuzzing down.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLoggingCategory::setFilterRules(QStringLiteral("prizedraw.*=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    {
        QFile file(dir.filePath(QStringLiteral("fuzz.edb")));
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    TableStore store(folder.path());
    if (!store.openTable(QStringLiteral("fuzz")))
        return 0;
    const QList<TableField> fields = store.fields();
    const int count = store.recordCount();
    const QList<TableRecord> all = store.readAll();
    FUZZ_CHECK(all.size() == count);
    if (!fields.isEmpty())
        static_cast<void>(store.readColumns({fields.first().name}));
    static_cast<void>(store.readRange(1, 3));
    store.goToFirst();
    static_cast<void>(store.findRecord([](const TableRecord &r) { return r.size() > 1; }));
    static_cast<void>(store.isDeleted());
    TableRecord record;
    for (const TableField &f : fields) {
        switch (f.type) {
        case TableField::Type::Integer: record << 7; break;
        case TableField::Type::Text: record << QStringLiteral("13800138000张三"); break;
        case TableField::Type::DateTime: record << QDateTime(QDate(2026, 12, 15), QTime(10, 30)); break;
        case TableField::Type::Bytes: record << QByteArray("\x89PNG"); break;
        }
    }
    if (store.appendRecord(record))
        FUZZ_CHECK(store.recordCount() == count + 1);
    store.closeAllTables();
    return 0;
}
