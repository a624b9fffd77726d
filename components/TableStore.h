#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>

// A field of a table: name (at most 16 bytes, unique without regard to case), type and, for text, the
// maximum length in GBK bytes.
struct TableField
{
    enum class Type { Integer, Text, DateTime, Bytes };
    QString name;
    Type type = Type::Text;
    int maxLength = 0;
};

// One record as read: values in field order (int, QString, QDateTime, QByteArray).
using TableRecord = QList<QVariant>;

// Small typed tables, one SQLite database file per table ("<name>.edb") in a directory.
// One table is current at a time, the last one opened; reads, moves, searches and appends act on it.
// Records are numbered from 1 in stored order. Parameters are always bound, never spliced into SQL.
//
// A table file holds the table itself under its own name, with one column per field (integers as
// INTEGER, texts as TEXT in UTF-8, date-times as TEXT "yyyy-MM-dd HH:mm:ss.zzz" in local time, which
// sorts and reads back to the millisecond, byte sets as BLOB), and beside it the field definitions in
// "edb_fields" (position, name, type, max_length), the marks of deleted records in "edb_deleted" and the
// tags of batches appended with a tag in "edb_batches". The file header carries our application id, so
// a file of another program is recognised before anything is written to it.
class TableStore
{
public:
    explicit TableStore(const QString &directory);
    ~TableStore();
    TableStore(const TableStore &) = delete;
    TableStore &operator=(const TableStore &) = delete;

    static QString fileNameOf(const QString &table) { return table + QStringLiteral(".edb"); }

    // How much of a file openTable() reads to make sure it is whole. Every open checks the header (our
    // application id, the page size, a length that holds every page) and the schema (the field definitions
    // and the table's columns agree); the full check reads every page of the file as well.
    enum class IntegrityCheck {
        Full,            // the full check at every open
        AfterUncleanEnd, // the full check only when the table was not closed the last time it was open (a
                         // crash, a power cut): a mark beside the file ("<file>-open") says it is open
        HeaderAndSchema  // never the full check: for a second connection to a file its owner has checked
    };
    // Applies to the tables opened from now on.
    void setIntegrityCheck(IntegrityCheck check);
    // Writes of the tables opened from now on reach the disk before they return (the default), or not: for a
    // cache that can be made again, whose writes then cost no waiting for the disk. A crash may damage such a
    // table; the full check after an unclean end finds it.
    void setSynced(bool synced);
    // Writes of the tables opened from now on go to a log beside the file ("<file>-wal") and return without
    // waiting for the disk (on), or each write waits until it is on the disk (off, the default). With the log, a
    // worker of the store folds it into the file and brings both to the disk right after the writes
    // (TableCheckpointer); a crash of the program loses nothing written, a power cut at most the writes of its
    // last moment, and neither damages the file. Closing the table folds in the rest and removes the log, so
    // that the file alone holds the table again. The file turns into one with a log when a table opens this way;
    // it stays readable by every version of the store.
    void setWriteAhead(bool writeAhead);
    // Whether the directory holds a file of the table. A file of no bytes (what a database tool leaves
    // when it merely looks) is an empty database, not a table: it does not count.
    static bool hasTableFile(const QString &directory, const QString &table);

    // An empty table file; false on failure (also when a file of the table exists already). A file of no
    // bytes in its place is an empty database: the table is created in it.
    bool createTable(const QString &table, const QList<TableField> &fields);
    // True, and the table is current and at its first record; false when the file is missing or empty, is
    // not a database or does not hold the table. A file that fails to open is never changed.
    bool openTable(const QString &table);
    void closeTable(const QString &table);
    void closeAllTables();
    bool isOpen(const QString &table) const;

    QList<TableField> fields() const;
    int recordCount() const;
    bool goToFirst();
    bool goToRecord(int number);
    // The current record's number (from 1), 0 when there is none.
    int currentRecord() const;

    // By name (without regard to case) or number from 1; an invalid QVariant when there is none.
    QVariant readField(const QString &field) const;
    QVariant readField(int number) const;
    TableRecord readRecord() const;
    // Every record in stored order: loads a large table in one pass.
    QList<TableRecord> readAll() const;
    // Only the named fields (in the order named) of every record, in stored order: lists a table of large
    // byte sets without reading them. An unknown name gives an empty list.
    QList<TableRecord> readColumns(const QStringList &fieldNames) const;
    // Up to count records from record number first on, in stored order: a large table read in slices.
    QList<TableRecord> readRange(int first, int count) const;

    // Up to count records from record number first on, in stored order, handed to visit as the named
    // fields' texts as stored (UTF-8; date-times as "yyyy-MM-dd HH:mm:ss.zzz", see dateTimeFromText),
    // without making a value of each: lists a large table quickly. How many were visited; -1 on failure.
    qint64 scanTexts(const QStringList &fieldNames, int first, int count,
                     const std::function<void(const std::string_view *texts)> &visit) const;
    // A date-time as scanTexts() hands it out.
    static QDateTime dateTimeFromText(std::string_view text);

    // A new last record; a text longer than its field is cut to the field's maximum length in GBK bytes
    // (never inside a character).
    bool appendRecord(const TableRecord &values);
    // Several records in one transaction: either all are stored or none. A non-empty batch tag is
    // stored in the same transaction, so hasBatch() tells afterwards whether the batch went in.
    bool appendRecords(const QList<TableRecord> &records, const QString &batchTag = QString());
    bool hasBatch(const QString &batchTag) const;

    // Searching forward from the current record, the first record that passes becomes current.
    bool findRecord(const std::function<bool(const TableRecord &)> &test);
    // Marks every record that passes as deleted; returns how many.
    int deleteWhere(const std::function<bool(const TableRecord &)> &test);
    // Whether the current record is marked deleted (it stays readable and counted until compact()).
    bool isDeleted() const;
    // Marks record number n as deleted without reading the others.
    bool deleteRecord(int number);
    // deleteRecord(number) and compact() in one write.
    bool removeRecord(int number);
    // Removes the records marked deleted; the others keep their order and are numbered again from 1. The
    // removed records' bytes are overwritten in the file. A file made by createTable() gives their space back
    // at once (incremental vacuum, in proportion to what was removed, never a rewrite of the whole file);
    // an older file keeps it for the records appended later.
    bool compact();

    QString lastError() const;

private:
    // Marks the record of this row id (none when negative), then removes every marked record.
    bool compactMarking(qint64 rowid);

    struct Private;
    std::unique_ptr<Private> d;
};
