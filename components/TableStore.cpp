/*
 * Keeps a table in an SQLite file and serves its rows by record number, counted from 1. openTable
 * checks the file's header, field definitions and columns, loads the row ids in ascending order
 * and makes the table current; the read, search and write methods then act on that current table,
 * so opening has to come first. Deleting only marks a record, which keeps its number until
 * compactMarking takes the marked rows out and the numbering is loaded anew. A write commits to
 * the file before the row ids, marks and position in memory follow, so a failed one leaves both as
 * they were.
 */
#include "components/TableStore.h"

#include "components/TableCheckpointer.h"
#include "formats/Gbk.h"

#include <QDateTime>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <map>
#include <vector>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcTableStore, "prizedraw.tablestore")

namespace {

// "EDB1" in the header's application id: marks a file as one of our tables.
constexpr std::uint32_t kApplicationId = 0x45444231;
// Written to the file's user_version when the table is created.
constexpr int kFormatVersion = 1;
// 23 characters with a four-digit year, the length momentOfText tests for before it reads the
// digits by position. Changing the format means changing the offsets there, and stored moments
// would no longer be read back.
const char kDateTimeFormat[] = "yyyy-MM-dd HH:mm:ss.zzz";

// Makes a name usable as an SQL identifier whatever characters it holds: a quote inside is
// doubled, so a"b becomes "a""b". Names can't be bound as parameters, so each one that goes into a
// statement's text passes through here.
QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// These words are stored in edb_fields and read back by typeFromName, so they are part of the file
// format: a changed word makes existing files fail with an unknown field type.
QString typeName(TableField::Type type)
{
    switch (type) {
    case TableField::Type::Integer: return QStringLiteral("integer");
    case TableField::Type::Text: return QStringLiteral("text");
    case TableField::Type::DateTime: return QStringLiteral("datetime");
    case TableField::Type::Bytes: return QStringLiteral("bytes");
    }
    // Reached only for a value outside the enumeration; the empty name is then stored as the type.
    return {};
}

// Searches by typeName itself, so the two directions can't drift apart. A new type has to join
// this list as well, or files using it are refused on opening. On false, *type is left untouched.
bool typeFromName(const QString &name, TableField::Type *type)
{
    for (auto t :
         {TableField::Type::Integer, TableField::Type::Text, TableField::Type::DateTime, TableField::Type::Bytes}) {
        if (typeName(t) == name) {
            *type = t;
            return true;
        }
    }
    return false;
}

// Text and DateTime share the TEXT declaration, so the column alone does not tell them apart; the
// type kept in edb_fields does.
QString columnDeclaration(TableField::Type type)
{
    switch (type) {
    case TableField::Type::Integer: return QStringLiteral("INTEGER");
    case TableField::Type::Bytes: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");
    }
}

// A prepared statement that finalises itself.
class Statement
{
public:
    // A statement that fails to compile leaves m_stmt null, which ok() reports; callers test it
    // before binding or stepping. Only the first statement in the text is compiled, so a script of
    // several goes through exec instead.
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    // Finalising a null statement does nothing, so a failed preparation needs no special case. The
    // connection has to outlive the object.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    int step() { return sqlite3_step(m_stmt); }
    // Readies the statement for the next row of a loop. Resetting alone would keep the old
    // bindings, and a parameter not bound again would carry the previous row's value.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the UTF-8 buffer is
    // gone when this method returns.
    void bindText(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindInt64(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    // The text is fetched before its length: asking for the text may convert the column, and the
    // byte count then belongs to the converted form. NULL comes back as a null string.
    QString text(int column) const
    {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
    }
    qint64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Runs a script of one or more statements and drops any rows they give. The error text stays on
// the connection until its next call, so a caller that wants it must fetch it before running
// anything else there.
bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Converts a value to what its field stores, NULL standing for a missing one. The index counts
// from 1, as SQLite's parameters do, while columnValue's column counts from 0.
void bindValue(Statement &st, int index, const TableField &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(st.get(), index);
        return;
    }
    switch (field.type) {
    case TableField::Type::Integer: sqlite3_bind_int(st.get(), index, value.toInt()); break;
    // The limit is in bytes of GBK, not characters, and a longer text is shortened without an
    // error.
    case TableField::Type::Text: st.bindText(index, Gbk::truncateToBytes(value.toString(), field.maxLength)); break;
    case TableField::Type::DateTime: {
        // A plain date counts as the first moment of that day, so it can be stored in the same
        // format as a full moment.
        const QDateTime moment = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        // A value that can't be turned into a moment is stored as NULL, and columnValue gives it
        // back as a null QDateTime.
        if (moment.isValid())
            st.bindText(index, moment.toString(QLatin1String(kDateTimeFormat)));
        else
            sqlite3_bind_null(st.get(), index);
        break;
    }
    case TableField::Type::Bytes: {
        const QByteArray bytes = value.toByteArray();
        // A null pointer would bind NULL, so an empty array passes a pointer to an empty literal
        // and is stored as a blob of length zero.
        sqlite3_bind_blob(st.get(), index, bytes.isEmpty() ? "" : bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    }
}

QDateTime momentOfText(const char *text, int n);

// Reads "yyyy-MM-dd HH:mm:ss.zzz" by hand: the format parser and the local-time conversion behind it
// dominate the loading of a large table. Saved runs share their date, so the last moment is reused.
QDateTime parseMoment(sqlite3_stmt *st, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    const int n = sqlite3_column_bytes(st, column);
    // Kept per thread, so readers on different threads need no lock. Text and moment change
    // together; at the start both are empty, which makes a zero-length text give a null moment.
    thread_local QByteArray lastText;
    thread_local QDateTime lastMoment;
    if (!text)
        return {};
    if (n == lastText.size() && memcmp(text, lastText.constData(), static_cast<size_t>(n)) == 0)
        return lastMoment;
    const QDateTime moment = momentOfText(text, n);
    // A deep copy, because the text belongs to the statement and is gone after its next step.
    lastText = QByteArray(text, n);
    lastMoment = moment;
    return moment;
}

// Takes the digits at fixed positions when the text has the expected length, and leaves anything
// else to Qt's slower format parser. Digits that form no real date, such as month 13, give an
// invalid moment.
QDateTime momentOfText(const char *text, int n)
{
    // Reads a fixed run of digits: "045" goes 0, 4, 45. A position past the end reads as 'x',
    // which is no digit, so a short text clears ok instead of being read out of bounds. ok is
    // never set back to true, so one bad part spoils the whole.
    auto number = [&](int at, int digits, bool *ok) {
        int v = 0;
        for (int i = 0; i < digits; ++i) {
            const char c = at + i < n ? text[at + i] : 'x';
            if (c < '0' || c > '9') {
                *ok = false;
                return 0;
            }
            v = v * 10 + (c - '0');
        }
        return v;
    };
    bool ok = n == 23;
    const int y = number(0, 4, &ok), mo = number(5, 2, &ok), d = number(8, 2, &ok);
    const int h = number(11, 2, &ok), mi = number(14, 2, &ok), se = number(17, 2, &ok), ms = number(20, 3, &ok);
    return ok ? QDateTime(QDate(y, mo, d), QTime(h, mi, se, ms))
              : QDateTime::fromString(QString::fromUtf8(text, n), QLatin1String(kDateTimeFormat));
}

// The counterpart of bindValue. The variant has the field's type even for NULL, so callers get 0,
// an empty text, a null moment or an empty array rather than an invalid variant.
QVariant columnValue(const Statement &st, int column, const TableField &field)
{
    const bool null = sqlite3_column_type(st.get(), column) == SQLITE_NULL;
    switch (field.type) {
    case TableField::Type::Integer: return static_cast<int>(st.int64(column));
    // NULL becomes an empty string that is not null, so a reader can't tell it from a stored empty
    // text.
    case TableField::Type::Text: return null ? QString(QLatin1String("")) : st.text(column);
    case TableField::Type::DateTime: return null ? QDateTime() : parseMoment(st.get(), column);
    case TableField::Type::Bytes: {
        // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both read
        // back as an empty array.
        const void *p = sqlite3_column_blob(st.get(), column);
        const int n = sqlite3_column_bytes(st.get(), column);
        return p ? QByteArray(static_cast<const char *>(p), n) : QByteArray();
    }
    }
    return {};
}

// Multi-byte numbers in an SQLite header have the high byte first: 0x10 0x00 at offset 16 gives
// 0x10 << 8 = 4096. The caller makes sure that offset + size lies within the array, and size is at
// most 4.
quint32 bigEndian(const QByteArray &b, int offset, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | static_cast<quint8>(b.at(offset + i));
    return v;
}

// Checks the file's bytes before SQLite sees it: the SQLite header, our application id, a sane page
// size and a length that holds every page the header counts (a truncated copy fails here).
bool headerLooksRight(const QString &path, bool allowShort, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot be read");
        return false;
    }
    const qint64 size = file.size();
    // The SQLite header is 100 bytes long. Once the check below has passed, the fixed offsets used
    // further down are all within it.
    const QByteArray header = file.read(100);
    // The closing zero byte is part of the signature, and the literal keeps it, so 16 bytes are
    // compared.
    if (header.size() < 100 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        *why = QStringLiteral("is not a table file");
        return false;
    }
    // The field has two bytes and can't hold 65536, which the format writes as 1.
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two has a single bit set, so v & (v - 1) is 0 for it: 4096 & 4095 is 0, but 5000
    // & 4999 is not. A file that doesn't end on a page boundary is refused here too.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0) {
        *why = QStringLiteral("has a damaged header");
        return false;
    }
    if (bigEndian(header, 68, 4) != kApplicationId) {
        *why = QStringLiteral("belongs to another program");
        return false;
    }
    const quint32 changeCounter = bigEndian(header, 24, 4);
    const quint32 pageCount = bigEndian(header, 28, 4);
    const quint32 validFor = bigEndian(header, 92, 4);
    // The page count in the header holds only if the two counters agree; otherwise it may be stale
    // and is ignored. Ten pages of 4096 need 40960 bytes, so a file of 36864, though it ends on a
    // page boundary, fails here. The product is taken in 64 bits because it can exceed 32. With a
    // journal or log beside the file its length may differ for good reason, hence allowShort.
    if (!allowShort && validFor == changeCounter && qint64(pageCount) * pageSize > size) {
        *why = QStringLiteral("is truncated");
        return false;
    }
    return true;
}

// The field definitions and the table's columns agree, and (fullCheck) every page of the file reads back.
bool schemaLooksRight(sqlite3 *db, const QString &table, QList<TableField> *fields, QString *why, bool fullCheck)
{
    // This reads the whole file and so takes longer the larger the table is, which is why
    // openTable can leave it out. An intact file answers with the single row "ok".
    if (fullCheck) {
        Statement check(db, QStringLiteral("PRAGMA quick_check"));
        if (!check.ok() || check.step() != SQLITE_ROW || check.text(0) != QLatin1String("ok")) {
            *why = QStringLiteral("is damaged");
            return false;
        }
    }
    // Collected apart from *fields, which is set only when everything agrees, so a refused file
    // leaves the caller's list alone.
    QList<TableField> defs;
    {
        Statement st(db, QStringLiteral("SELECT name, type, max_length FROM edb_fields ORDER BY position"));
        if (!st.ok()) {
            *why = QStringLiteral("holds no field definitions");
            return false;
        }
        // Kept after the loop to tell the end of the rows, SQLITE_DONE, from a read error: a list
        // cut short by an error must not pass for a complete one.
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            TableField f;
            f.name = st.text(0);
            if (!typeFromName(st.text(1), &f.type)) {
                *why = QStringLiteral("has an unknown field type");
                return false;
            }
            f.maxLength = static_cast<int>(st.int64(2));
            defs.append(f);
        }
        if (rc != SQLITE_DONE || defs.isEmpty()) {
            *why = QStringLiteral("holds no field definitions");
            return false;
        }
    }
    Statement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    if (!columns.ok()) {
        *why = QStringLiteral("cannot be inspected");
        return false;
    }
    columns.bindText(1, table);
    // Walks columns and definitions in step: names must match exactly and in order, since values
    // are later matched to fields by position alone. The loop catches an extra or different
    // column, the test after it a missing one. A table that isn't there has no columns, so i stays
    // 0 and fails against the definitions, which are not empty.
    int i = 0;
    while (columns.step() == SQLITE_ROW) {
        if (i >= defs.size() || columns.text(0) != defs[i].name) {
            *why = QStringLiteral("does not hold the table");
            return false;
        }
        ++i;
    }
    if (i != defs.size()) {
        *why = QStringLiteral("does not hold the table");
        return false;
    }
    *fields = defs;
    return true;
}

// Puts the file in write-ahead log mode (it stays so: the mode is kept in its header); false when it could not
// (another connection has the file open in its old mode), and the writes then wait for the disk as before.
bool switchToLog(sqlite3 *db)
{
    Statement mode(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    // The log keeps its size while the table is open (it is written again from its start once folded in):
    // cutting it back would free its blocks on the disk in the middle of a write.
    return mode.ok() && mode.step() == SQLITE_ROW &&
           mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

} // namespace

// One open table: its connection, which it owns, and what is kept of the file in memory. Record
// number n is rowids[n - 1]; the numbers are positions in that list, so they shift when rows are
// taken out, while row ids stay.
struct OpenedTable
{
    QString name;
    sqlite3 *db = nullptr;
    QList<TableField> fields;
    // Ascending, in the order of the SELECTs. findRecord counts on this when it numbers rows by
    // counting them.
    QList<qint64> rowids;
    // Row ids marked as deleted, the content of edb_deleted. These records are still in rowids and
    // still count as records.
    QSet<qint64> deleted;
    int position = 0; // from 1; 0 when the table is empty
    // True while cache holds the record at position. Whoever changes position has to clear it or
    // fill the cache to match.
    mutable bool cacheValid = false;
    mutable TableRecord cache;
    QString openMark; // removed when the table closes
    std::unique_ptr<TableCheckpointer> checkpointer;

    ~OpenedTable()
    {
        // The worker's connection goes first, so that ours is the last: closing it folds the rest of the log in
        // and removes the log.
        if (checkpointer) {
            // The hook holds a bare pointer to the checkpointer, so it is taken off before that
            // object goes.
            sqlite3_wal_hook(db, nullptr, nullptr);
            checkpointer.reset();
        }
        // Also runs when opening failed part way: a failed open can still leave a handle to close,
        // and closing a null one does nothing.
        sqlite3_close_v2(db);
        // The mark goes last: if the program ends during the close, it stays behind and the next
        // opening checks the whole file.
        if (!openMark.isEmpty())
            QFile::remove(openMark);
    }

    // The columns are named one by one, in the order of fields, so that the values of a row line
    // up with the definitions in rowFrom.
    QString columnList() const
    {
        QStringList names;
        for (const TableField &f : fields)
            names << quoted(f.name);
        return names.join(QLatin1String(", "));
    }

    // Reads the row ids and marks again and goes back to the first record. Needed after rows are
    // taken out: with row ids 1, 2, 3 and the second gone, record 2 is now row id 3.
    bool reload()
    {
        rowids.clear();
        deleted.clear();
        cacheValid = false;
        Statement st(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoted(name)));
        if (!st.ok())
            return false;
        while (st.step() == SQLITE_ROW)
            rowids.append(st.int64(0));
        // If the marks can't be queried, the table still opens, with no record counted as deleted.
        Statement marks(db, QStringLiteral("SELECT record FROM edb_deleted"));
        if (marks.ok()) {
            while (marks.step() == SQLITE_ROW)
                deleted.insert(marks.int64(0));
        }
        position = rowids.isEmpty() ? 0 : 1;
        return true;
    }

    // firstColumn skips leading columns that are no fields: findRecord and deleteWhere select the
    // row id first and pass 1.
    TableRecord rowFrom(const Statement &st, int firstColumn) const
    {
        TableRecord r;
        r.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            r.append(columnValue(st, firstColumn + i, fields[i]));
        return r;
    }
};

// The state behind a TableStore. current points into tables and owns nothing, so it is cleared
// before its table is erased.
struct TableStore::Private
{
    QString directory;
    std::map<QString, std::unique_ptr<OpenedTable>> tables;
    OpenedTable *current = nullptr;
    QString lastError;
    TableStore::IntegrityCheck check = TableStore::IntegrityCheck::Full;
    bool synced = true;
    bool writeAhead = false;

    QString pathOf(const QString &table) const { return QDir(directory).filePath(TableStore::fileNameOf(table)); }

    // Keeps and logs the message and returns false, so that a caller can report and leave in one
    // statement. The message stays until the next failure; a success doesn't clear it.
    bool fail(const QString &message)
    {
        lastError = message;
        qCWarning(lcTableStore) << message;
        return false;
    }
};

// An empty file doesn't count, so createTable may fill it. Something at the path that is no
// regular file, such as a directory, does count, and keeps createTable from using the name.
bool TableStore::hasTableFile(const QString &directory, const QString &table)
{
    const QFileInfo file(QDir(directory).filePath(fileNameOf(table)));
    return file.exists() && (!file.isFile() || file.size() > 0);
}

TableStore::TableStore(const QString &directory) : d(std::make_unique<Private>())
{
    d->directory = directory;
}

TableStore::~TableStore() = default;

// This setting and the two below are read while a table is being opened; tables already open keep
// what they were opened with.
void TableStore::setIntegrityCheck(IntegrityCheck check)
{
    d->check = check;
}

void TableStore::setSynced(bool synced)
{
    d->synced = synced;
}

void TableStore::setWriteAhead(bool writeAhead)
{
    d->writeAhead = writeAhead;
}

// Builds the file in one transaction: the definitions, the empty list of marks and the table
// itself. The table is not left open; openTable has to follow.
bool TableStore::createTable(const QString &table, const QList<TableField> &fields)
{
    const QString path = d->pathOf(table);
    if (table.isEmpty() || fields.isEmpty())
        return d->fail(QStringLiteral("a table needs a name and fields"));
    for (int i = 0; i < fields.size(); ++i) {
        const TableField &f = fields[i];
        // The length is measured in GBK bytes, so eight Chinese characters of two bytes each just
        // fit.
        if (f.name.isEmpty() || Gbk::byteLength(f.name) > 16 || f.name.startsWith(QLatin1String("edb_")))
            return d->fail(QStringLiteral("field name %1 is not allowed").arg(f.name));
        if (f.type == TableField::Type::Text && (f.maxLength < 1 || f.maxLength > 1024))
            return d->fail(QStringLiteral("field %1 needs a length of 1 to 1024 bytes").arg(f.name));
        // SQLite takes column names without regard to case, as readField does, so "Name" and
        // "name" would clash.
        for (int j = 0; j < i; ++j) {
            if (fields[j].name.compare(f.name, Qt::CaseInsensitive) == 0)
                return d->fail(QStringLiteral("field %1 is named twice").arg(f.name));
        }
    }
    if (hasTableFile(d->directory, table))
        return d->fail(QStringLiteral("%1 exists already").arg(TableStore::fileNameOf(table)));
    // Noted before the open, which creates the file, so that a failure can put back what was
    // there.
    const bool emptyFileThere = QFileInfo::exists(path);

    sqlite3 *db = nullptr;
    const QByteArray nativePath = QFile::encodeName(path);
    int rc = sqlite3_open_v2(nativePath.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool ok = rc == SQLITE_OK;
    if (ok) {
        // Incremental vacuum gives the space of removed records back without rewriting the file; it must be
        // chosen before the first table is made.
        const QString pragmas = QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL; PRAGMA application_id = %1; "
                                               "PRAGMA user_version = %2;")
                                    .arg(kApplicationId)
                                    .arg(kFormatVersion);
        ok = exec(db, pragmas.toUtf8().constData()) && exec(db, "BEGIN IMMEDIATE") &&
             exec(db, "CREATE TABLE edb_fields(position INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
                      "max_length INTEGER NOT NULL)") &&
             exec(db, "CREATE TABLE edb_deleted(record INTEGER PRIMARY KEY)");
    }
    if (ok) {
        Statement insert(
            db, QStringLiteral("INSERT INTO edb_fields(position, name, type, max_length) VALUES(?1, ?2, ?3, ?4)"));
        ok = insert.ok();
        QStringList columns;
        // Positions and columns come from the same loop in the same order, which schemaLooksRight
        // relies on when it compares them. The length is stored as 0 for types that have none.
        for (int i = 0; ok && i < fields.size(); ++i) {
            insert.bindInt64(1, i + 1);
            insert.bindText(2, fields[i].name);
            insert.bindText(3, typeName(fields[i].type));
            insert.bindInt64(4, fields[i].type == TableField::Type::Text ? fields[i].maxLength : 0);
            ok = insert.step() == SQLITE_DONE;
            insert.reset();
            columns << quoted(fields[i].name) + QLatin1Char(' ') + columnDeclaration(fields[i].type);
        }
        if (ok) {
            const QString create =
                QStringLiteral("CREATE TABLE %1(%2)").arg(quoted(table), columns.join(QLatin1String(", ")));
            ok = exec(db, create.toUtf8().constData());
        }
    }
    if (ok)
        ok = exec(db, "COMMIT");
    // Fetched before the connection closes, as the text belongs to it. The handle is null only
    // when SQLite couldn't allocate one.
    const QString error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close_v2(db);
    if (!ok) {
        // The file is ours (it did not exist before, or held nothing), so a half-made one goes back to
        // what it was.
        if (emptyFileThere)
            QFile::resize(path, 0);
        else
            QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return d->fail(QStringLiteral("cannot create %1: %2").arg(TableStore::fileNameOf(table), error));
    }
    return true;
}

// Opens a table and makes it current. One already open under this name is closed first, so after a
// failure it is neither open nor current. On failure, the early returns let the OpenedTable's
// destructor close the connection.
bool TableStore::openTable(const QString &table)
{
    closeTable(table);
    const QString path = d->pathOf(table);
    const QString fileName = TableStore::fileNameOf(table);
    if (!QFileInfo(path).isFile())
        return d->fail(QStringLiteral("%1 does not exist").arg(fileName));
    if (QFileInfo(path).size() == 0)
        return d->fail(QStringLiteral("%1 is empty: it holds no table yet").arg(fileName));

    // A journal beside the file means an append was cut short; a log beside it holds writes not yet folded into
    // the file (the program that wrote them ended without closing the table, or has it open now). Only for a
    // file whose header is ours is it opened for writing at once, so that SQLite rolls the unfinished append
    // back, or reads the log with the file, before it is checked.
    const bool hotJournal =
        QFileInfo(path + QStringLiteral("-journal")).size() > 0 || QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    // Receives the second half of a message, such as "is truncated", which is put after the file
    // name.
    QString why;
    if (!headerLooksRight(path, hotJournal, &why))
        return d->fail(QStringLiteral("%1 %2").arg(fileName, why));
    const QString openMark = path + QStringLiteral("-open");
    bool fullCheck = true;
    // AfterUncleanEnd checks every page only if the mark file is still there, which means the last
    // run that opened the table didn't get to close it.
    switch (d->check) {
    case IntegrityCheck::Full: break;
    case IntegrityCheck::AfterUncleanEnd: fullCheck = QFileInfo::exists(openMark); break;
    case IntegrityCheck::HeaderAndSchema: fullCheck = false; break;
    }

    QList<TableField> fields;
    if (!hotJournal) {
        // Verified without writing: an immutable read-only connection takes no locks and makes no journal.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        sqlite3 *probe = nullptr;
        const int rc = sqlite3_open_v2(uri.constData(), &probe, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const bool ok = rc == SQLITE_OK && schemaLooksRight(probe, table, &fields, &why, fullCheck);
        sqlite3_close_v2(probe);
        if (!ok)
            return d->fail(
                QStringLiteral("%1 %2").arg(fileName, rc == SQLITE_OK ? why : QStringLiteral("cannot be read")));
    }

    auto opened = std::make_unique<OpenedTable>();
    opened->name = table;
    const QByteArray nativePath = QFile::encodeName(path);
    // A connection is used by one thread at a time: SQLite's own locking per call only costs time.
    if (sqlite3_open_v2(nativePath.constData(), &opened->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return d->fail(QStringLiteral("%1 cannot be opened").arg(fileName));
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(opened->db, 2000);
    // A removed record's bytes are overwritten, so that it is gone from the file whether or not its space is
    // given back.
    exec(opened->db, "PRAGMA secure_delete = ON");
    if (!d->synced)
        exec(opened->db, "PRAGMA synchronous = OFF");
    // An append cut short is an unclean end as well.
    if (hotJournal && !schemaLooksRight(opened->db, table, &fields, &why, d->check != IntegrityCheck::HeaderAndSchema))
        return d->fail(QStringLiteral("%1 %2").arg(fileName, why));
    // The order of the tests matters: with syncs off the file still goes into log mode, but gets
    // no worker, and SQLite's own folding stays in place. If the switch fails, the connection
    // keeps its default syncing.
    if (d->writeAhead && switchToLog(opened->db) && d->synced) {
        // Committed writes are safe in the log from a crash of the program; the disk syncs are the worker's.
        exec(opened->db, "PRAGMA synchronous = NORMAL");
        opened->checkpointer = std::make_unique<TableCheckpointer>(path);
        // The hook replaces SQLite's own folding after a commit, which would wait for the disk here.
        sqlite3_wal_hook(
            opened->db,
            [](void *checkpointer, sqlite3 *, const char *, int) {
                static_cast<TableCheckpointer *>(checkpointer)->logGrew();
                return SQLITE_OK;
            },
            opened->checkpointer.get());
    }
    // Filled by the probe or, with a journal or log, by the check on the writing connection; one
    // of the two has run by now.
    opened->fields = fields;
    if (!opened->reload())
        return d->fail(QStringLiteral("%1 cannot be read").arg(fileName));
    // Set only after everything above has succeeded. A failed opening thus leaves an older mark in
    // place, and the next attempt still checks the whole file.
    if (d->check == IntegrityCheck::AfterUncleanEnd) {
        QFile mark(openMark);
        if (mark.open(QIODevice::WriteOnly))
            opened->openMark = openMark;
    }
    // Taken before the move, which empties the local pointer. The object itself doesn't move, so
    // the pointer stays good while the map owns it.
    d->current = opened.get();
    d->tables[table] = std::move(opened);
    return true;
}

// Erasing the entry runs OpenedTable's destructor, which closes the connection and removes the
// mark. A table that isn't open is ignored.
void TableStore::closeTable(const QString &table)
{
    auto it = d->tables.find(table);
    if (it == d->tables.end())
        return;
    if (d->current == it->second.get())
        d->current = nullptr;
    d->tables.erase(it);
}

void TableStore::closeAllTables()
{
    d->current = nullptr;
    d->tables.clear();
}

bool TableStore::isOpen(const QString &table) const
{
    return d->tables.count(table) != 0;
}

QList<TableField> TableStore::fields() const
{
    return d->current ? d->current->fields : QList<TableField>();
}

// Records marked as deleted are counted until compact takes them out.
int TableStore::recordCount() const
{
    return d->current ? static_cast<int>(d->current->rowids.size()) : 0;
}

bool TableStore::goToFirst()
{
    return goToRecord(1);
}

// A number out of range returns false and leaves the position where it was. Going to the record
// already current keeps its cached values.
bool TableStore::goToRecord(int number)
{
    OpenedTable *t = d->current;
    if (!t || number < 1 || number > t->rowids.size())
        return false;
    if (t->position != number) {
        t->position = number;
        t->cacheValid = false;
    }
    return true;
}

int TableStore::currentRecord() const
{
    return d->current ? d->current->position : 0;
}

// Reads the current record once and answers from the cache until the position changes, so that
// reading field after field runs one query. An empty table or a failed read gives an empty record.
TableRecord TableStore::readRecord() const
{
    OpenedTable *t = d->current;
    if (!t || t->position < 1)
        return {};
    if (!t->cacheValid) {
        Statement st(t->db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(t->columnList(), quoted(t->name)));
        if (!st.ok())
            return {};
        // Positions count from 1 and the list from 0: position 1 is rowids[0].
        st.bindInt64(1, t->rowids.at(t->position - 1));
        if (st.step() != SQLITE_ROW)
            return {};
        t->cache = t->rowFrom(st, 0);
        t->cacheValid = true;
    }
    return t->cache;
}

// Field names are matched without regard to case. An unknown name gives an invalid variant, while
// a field holding NULL gives the empty value of its type.
QVariant TableStore::readField(const QString &field) const
{
    if (!d->current)
        return {};
    const QList<TableField> &fs = d->current->fields;
    for (int i = 0; i < fs.size(); ++i) {
        if (fs[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return readField(i + 1);
    }
    return {};
}

QVariant TableStore::readField(int number) const
{
    const TableRecord r = readRecord();
    return number >= 1 && number <= r.size() ? r.at(number - 1) : QVariant();
}

// Independent of the position, and includes records marked as deleted. If a step fails, the rows
// read so far are returned.
QList<TableRecord> TableStore::readAll() const
{
    QList<TableRecord> all;
    OpenedTable *t = d->current;
    if (!t)
        return all;
    Statement st(t->db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(t->columnList(), quoted(t->name)));
    if (!st.ok())
        return all;
    all.reserve(t->rowids.size());
    while (st.step() == SQLITE_ROW)
        all.append(t->rowFrom(st, 0));
    return all;
}

// Each row holds the fields in the order asked for, not in the table's own. One unknown name gives
// an empty list, not rows with a gap.
QList<TableRecord> TableStore::readColumns(const QStringList &fieldNames) const
{
    QList<TableRecord> out;
    OpenedTable *t = d->current;
    if (!t || fieldNames.isEmpty())
        return out;
    QList<TableField> chosen;
    QStringList columns;
    for (const QString &name : fieldNames) {
        const auto it = std::find_if(t->fields.cbegin(), t->fields.cend(), [&](const TableField &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == t->fields.cend())
            return out;
        chosen.append(*it);
        columns << quoted(it->name);
    }
    Statement st(
        t->db,
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(QLatin1String(", ")), quoted(t->name)));
    if (!st.ok())
        return out;
    out.reserve(t->rowids.size());
    while (st.step() == SQLITE_ROW) {
        TableRecord r;
        r.reserve(chosen.size());
        for (int i = 0; i < chosen.size(); ++i)
            r.append(columnValue(st, i, chosen[i]));
        out.append(std::move(r));
    }
    return out;
}

// With row ids 1, 2, 5, 6, 9, first = 3 starts at row id 5; a count of 10 then gives the three
// rows 5, 6 and 9. Gaps between row ids don't matter, since LIMIT counts rows.
QList<TableRecord> TableStore::readRange(int first, int count) const
{
    QList<TableRecord> out;
    OpenedTable *t = d->current;
    if (!t || first < 1 || count < 1 || first > t->rowids.size())
        return out;
    // Started from the record's row id, not skipped to by an offset: an offset steps over every earlier
    // record again, so reading a large table slice by slice would grow with the square of its size.
    Statement st(t->db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2")
                            .arg(t->columnList(), quoted(t->name)));
    if (!st.ok())
        return out;
    st.bindInt64(1, t->rowids.at(first - 1));
    st.bindInt64(2, count);
    // Reserves no more than is left, so a very large count costs no memory: a count of 10 from
    // record 3 of 5 reserves min(10, 5 - 2) = 3.
    out.reserve(std::min<qsizetype>(count, t->rowids.size() - (first - 1)));
    while (st.step() == SQLITE_ROW)
        out.append(t->rowFrom(st, 0));
    return out;
}

// Hands out the texts as SQLite holds them, without making a QString or QVariant per value.
// Returns the number of rows visited, 0 for a range that holds nothing, or -1 when no table is
// open, a name is unknown or the read fails; visit may have been called for some rows before a -1.
qint64 TableStore::scanTexts(const QStringList &fieldNames, int first, int count,
                             const std::function<void(const std::string_view *texts)> &visit) const
{
    OpenedTable *t = d->current;
    if (!t || fieldNames.isEmpty())
        return -1;
    if (first < 1 || count < 1 || first > t->rowids.size())
        return 0;
    QStringList columns;
    for (const QString &name : fieldNames) {
        const auto it = std::find_if(t->fields.cbegin(), t->fields.cend(), [&](const TableField &f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == t->fields.cend())
            return -1;
        columns << quoted(it->name);
    }
    Statement st(t->db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid LIMIT ?2")
                            .arg(columns.join(QLatin1String(", ")), quoted(t->name)));
    if (!st.ok())
        return -1;
    st.bindInt64(1, t->rowids.at(first - 1));
    st.bindInt64(2, count);
    // One array serves all rows. Its views point into the statement's memory, which the next step
    // invalidates, so visit must copy whatever it wants to keep.
    std::vector<std::string_view> texts(static_cast<size_t>(columns.size()));
    qint64 visited = 0;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        for (int i = 0; i < columns.size(); ++i) {
            // Text first, then its length, as in Statement::text. NULL gives an empty view.
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st.get(), i));
            texts[static_cast<size_t>(i)] =
                p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(st.get(), i))) : std::string_view();
        }
        visit(texts.data());
        ++visited;
    }
    return rc == SQLITE_DONE ? visited : -1;
}

// Turns a text from scanTexts into the moment readField would give; an empty one, as NULL appears
// there, gives a null moment. It keeps no last value, unlike parseMoment.
QDateTime TableStore::dateTimeFromText(std::string_view text)
{
    return text.empty() ? QDateTime() : momentOfText(text.data(), static_cast<int>(text.size()));
}

bool TableStore::appendRecord(const TableRecord &values)
{
    return appendRecords({values});
}

// Adds all records or none, in one transaction. With a tag, the tag is stored in that same
// transaction, so hasBatch answers true only if the records went in as well.
bool TableStore::appendRecords(const QList<TableRecord> &records, const QString &batchTag)
{
    OpenedTable *t = d->current;
    if (!t)
        return d->fail(QStringLiteral("no table is open"));
    // Checked for all records before the transaction starts, because bindValue takes the values by
    // position and a short record would be read past its end.
    for (const TableRecord &r : records) {
        if (r.size() != t->fields.size())
            return d->fail(QStringLiteral("a record of %1 needs %2 values").arg(t->name).arg(t->fields.size()));
    }
    // IMMEDIATE takes the write lock at the start, so a busy file is found out here and not after
    // part of the work.
    if (!exec(t->db, "BEGIN IMMEDIATE"))
        return d->fail(
            QStringLiteral("%1 cannot be written: %2").arg(t->name, QString::fromUtf8(sqlite3_errmsg(t->db))));
    // Held apart until the commit; after a rollback the list is dropped, along with the id noted
    // for the insert that failed.
    QList<qint64> added;
    bool ok = true;
    {
        QStringList marks;
        for (int i = 1; i <= t->fields.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        Statement insert(t->db, QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                    .arg(quoted(t->name), t->columnList(), marks.join(QLatin1String(", "))));
        ok = insert.ok();
        for (qsizetype r = 0; ok && r < records.size(); ++r) {
            for (int i = 0; i < t->fields.size(); ++i)
                bindValue(insert, i + 1, t->fields[i], records[r][i]);
            ok = insert.step() == SQLITE_DONE;
            added.append(sqlite3_last_insert_rowid(t->db));
            insert.reset();
        }
    }
    // The tag is the primary key, so storing one a second time fails and takes the records of that
    // call back with it. This keeps a repeated save from adding its records twice.
    if (ok && !batchTag.isEmpty()) {
        ok = exec(t->db, "CREATE TABLE IF NOT EXISTS edb_batches(tag TEXT PRIMARY KEY, saved_at TEXT NOT NULL)");
        if (ok) {
            Statement tag(t->db, QStringLiteral("INSERT INTO edb_batches(tag, saved_at) VALUES(?1, ?2)"));
            ok = tag.ok();
            if (ok) {
                tag.bindText(1, batchTag);
                tag.bindText(2, QDateTime::currentDateTime().toString(QLatin1String(kDateTimeFormat)));
                ok = tag.step() == SQLITE_DONE;
            }
        }
    }
    if (ok)
        ok = exec(t->db, "COMMIT");
    if (!ok) {
        // Taken before the rollback, which would replace the connection's error text.
        const QString error = QString::fromUtf8(sqlite3_errmsg(t->db));
        exec(t->db, "ROLLBACK");
        return d->fail(QStringLiteral("%1 cannot be written: %2").arg(t->name, error));
    }
    const bool wasEmpty = t->rowids.isEmpty();
    // New rows get ids above the highest one present, so appending keeps the list ascending. The
    // current record stays current; a table that was empty goes to its first record.
    t->rowids.append(added);
    if (wasEmpty && !t->rowids.isEmpty())
        t->position = 1;
    return true;
}

bool TableStore::hasBatch(const QString &batchTag) const
{
    OpenedTable *t = d->current;
    if (!t || batchTag.isEmpty())
        return false;
    // The table of tags is made by the first append that carries one, so preparing this fails in a
    // file without it.
    Statement st(t->db, QStringLiteral("SELECT 1 FROM edb_batches WHERE tag = ?1"));
    if (!st.ok())
        return false; // no batch was ever stored in this file
    st.bindText(1, batchTag);
    return st.step() == SQLITE_ROW;
}

// Tests records from the current one on, that one included, and moves to the first that fits. To
// search on after a hit, the caller has to go one record further first. Without a hit the position
// stays.
bool TableStore::findRecord(const std::function<bool(const TableRecord &)> &test)
{
    OpenedTable *t = d->current;
    if (!t || t->position < 1)
        return false;
    Statement st(t->db, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ?1 ORDER BY rowid")
                            .arg(t->columnList(), quoted(t->name)));
    if (!st.ok())
        return false;
    st.bindInt64(1, t->rowids.at(t->position - 1));
    // Counts along with the rows, which come in the order of rowids. From position 4, the third
    // row tested is record 6.
    int number = t->position;
    while (st.step() == SQLITE_ROW) {
        TableRecord r = t->rowFrom(st, 1);
        if (test(r)) {
            t->position = number;
            // The row has been read already, so it goes into the cache and the next readRecord
            // needs no query.
            t->cache = std::move(r);
            t->cacheValid = true;
            return true;
        }
        ++number;
    }
    return false;
}

// Marks every record the test accepts and returns how many it accepted, those marked earlier
// included. It returns 0 both for no hit and for a failed write, in which case nothing is marked.
int TableStore::deleteWhere(const std::function<bool(const TableRecord &)> &test)
{
    OpenedTable *t = d->current;
    if (!t)
        return 0;
    // All hits are gathered before the first write, so the caller's test runs outside the
    // transaction and holds no write lock.
    QList<qint64> hits;
    {
        Statement st(t->db,
                     QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(t->columnList(), quoted(t->name)));
        if (!st.ok())
            return 0;
        while (st.step() == SQLITE_ROW) {
            if (test(t->rowFrom(st, 1)))
                hits.append(st.int64(0));
        }
    }
    if (hits.isEmpty())
        return 0;
    if (!exec(t->db, "BEGIN IMMEDIATE"))
        return 0;
    bool ok = true;
    {
        // OR IGNORE lets a record that is already marked pass without an error, since the row id
        // is the key there.
        Statement mark(t->db, QStringLiteral("INSERT OR IGNORE INTO edb_deleted(record) VALUES(?1)"));
        ok = mark.ok();
        for (qsizetype i = 0; ok && i < hits.size(); ++i) {
            mark.bindInt64(1, hits[i]);
            ok = mark.step() == SQLITE_DONE;
            mark.reset();
        }
    }
    if (!ok || !exec(t->db, "COMMIT")) {
        exec(t->db, "ROLLBACK");
        d->fail(QStringLiteral("%1 cannot be written").arg(t->name));
        return 0;
    }
    // The marks in memory follow only after the commit, so they match the file.
    for (qint64 id : hits)
        t->deleted.insert(id);
    return static_cast<int>(hits.size());
}

// Marks one record. The single statement is a transaction of its own, so it needs no BEGIN. The
// record stays readable and keeps its number; isDeleted tells it apart once it is current.
bool TableStore::deleteRecord(int number)
{
    OpenedTable *t = d->current;
    if (!t || number < 1 || number > t->rowids.size())
        return false;
    const qint64 id = t->rowids.at(number - 1);
    Statement mark(t->db, QStringLiteral("INSERT OR IGNORE INTO edb_deleted(record) VALUES(?1)"));
    if (!mark.ok())
        return d->fail(QStringLiteral("%1 cannot be written").arg(t->name));
    mark.bindInt64(1, id);
    if (mark.step() != SQLITE_DONE)
        return d->fail(
            QStringLiteral("%1 cannot be written: %2").arg(t->name, QString::fromUtf8(sqlite3_errmsg(t->db))));
    t->deleted.insert(id);
    return true;
}

bool TableStore::isDeleted() const
{
    OpenedTable *t = d->current;
    return t && t->position >= 1 && t->deleted.contains(t->rowids.at(t->position - 1));
}

// Marks the record and takes it out at once, together with any marked earlier. Later records move
// up, and the first record becomes current.
bool TableStore::removeRecord(int number)
{
    OpenedTable *t = d->current;
    if (!t || number < 1 || number > t->rowids.size())
        return false;
    return compactMarking(t->rowids.at(number - 1));
}

bool TableStore::compact()
{
    // -1 stands for no further record to mark.
    return compactMarking(-1);
}

// Marks one more record if rowid is not negative, then takes out all marked rows. Marking,
// deleting and clearing happen in one transaction, so a failure brings back the old state, the new
// mark included.
bool TableStore::compactMarking(qint64 rowid)
{
    OpenedTable *t = d->current;
    if (!t)
        return false;
    bool ok = exec(t->db, "BEGIN IMMEDIATE");
    if (ok && rowid >= 0) {
        Statement mark(t->db, QStringLiteral("INSERT OR IGNORE INTO edb_deleted(record) VALUES(?1)"));
        ok = mark.ok();
        if (ok) {
            mark.bindInt64(1, rowid);
            ok = mark.step() == SQLITE_DONE;
        }
    }
    // The marks have to be cleared in the transaction that deletes the rows, because SQLite may
    // give a freed id out again: with ids 1 to 3 and 3 removed, the next append gets 3, and a mark
    // left behind would make that new record count as deleted.
    const QString remove =
        QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT record FROM edb_deleted)").arg(quoted(t->name));
    // The freed pages go back to the file system in the same write; a file without incremental vacuum keeps
    // them (overwritten) for later records. Never a VACUUM: it rewrites the whole file, seconds for a table of
    // photos.
    ok = ok && exec(t->db, remove.toUtf8().constData()) && exec(t->db, "DELETE FROM edb_deleted") &&
         exec(t->db, "PRAGMA incremental_vacuum") && exec(t->db, "COMMIT");
    if (!ok) {
        exec(t->db, "ROLLBACK");
        return d->fail(QStringLiteral("%1 cannot be compacted").arg(t->name));
    }
    // Record numbers from before this call no longer hold, and the position is 1, or 0 if nothing
    // is left.
    return t->reload();
}

QString TableStore::lastError() const
{
    return d->lastError;
}
