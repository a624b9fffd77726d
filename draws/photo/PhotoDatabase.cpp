#include "draws/photo/PhotoDatabase.h"

#include "draws/photo/ThumbnailRebuild.h"

#include "formats/Gbk.h"
#include "formats/Picture.h"

#include <QFileInfo>
#include <QHash>
#include <QDir>
#include <cstring>

namespace {

enum Field { Number, Name, Phone, Arrived, Photo };

QList<TableField> thumbnailFields()
{
    return {{QStringLiteral("序号"), TableField::Type::Integer, 0},
            {QStringLiteral("到时"), TableField::Type::DateTime, 0},
            {QStringLiteral("缩略图"), TableField::Type::Bytes, 0}};
}

PhotoGuest guestFrom(const TableRecord &r, int record)
{
    PhotoGuest g;
    g.record = record;
    g.number = r.value(0).toInt();
    g.name = r.value(1).toString();
    g.phone = r.value(2).toString();
    g.arrived = r.value(3).toDateTime();
    return g;
}

} // namespace

QList<TableField> PhotoDatabase::fields()
{
    return {{QStringLiteral("序号"), TableField::Type::Integer, 0},
            {QStringLiteral("姓名"), TableField::Type::Text, 10},
            {QStringLiteral("手机"), TableField::Type::Text, 18},
            {QStringLiteral("到时"), TableField::Type::DateTime, 0},
            {QStringLiteral("照片"), TableField::Type::Bytes, 0}};
}

PhotoDatabase::PhotoDatabase(const QString &runDirectory)
    : m_directory(runDirectory), m_photos(runDirectory), m_thumbs(runDirectory)
{
}

PhotoDatabase::~PhotoDatabase()
{
    close();
}

PhotoDatabase::Opening PhotoDatabase::open()
{
    close();
    m_photos.setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
    m_thumbs.setIntegrityCheck(TableStore::IntegrityCheck::AfterUncleanEnd);
    // The cache can be made again: its writes do not wait for the disk.
    m_thumbs.setSynced(false);
    // A sign-in is written to the table's log and the disk syncs happen on a worker, so that ten phones signing
    // in at once do not hold the screen for ten rounds of syncs; closing the screen folds the log into the file.
    m_photos.setWriteAhead(true);
    // A file of no bytes is an empty database, as for every table file: the table is made in it.
    if (!TableStore::hasTableFile(m_directory, tableName()) && !m_photos.createTable(tableName(), fields()))
        return Opening::CannotCreate;
    if (!m_photos.openTable(tableName()))
        return Opening::CannotOpen;
    // A table of ours under this name but with other fields is not the photo table.
    const QList<TableField> have = m_photos.fields();
    const QList<TableField> want = fields();
    bool same = have.size() == want.size();
    for (int i = 0; same && i < want.size(); ++i)
        same = have[i].name == want[i].name && have[i].type == want[i].type;
    if (!same) {
        m_photos.closeAllTables();
        return Opening::CannotOpen;
    }
    m_open = true;
    m_names.clear();
    for (const TableRecord &r : m_photos.readColumns({QStringLiteral("姓名")}))
        m_names.insert(r.value(0).toString());
    openThumbnails();
    return Opening::Opened;
}

void PhotoDatabase::openThumbnails()
{
    m_thumbsOpen = false;
    const QString path = QDir(m_directory).filePath(TableStore::fileNameOf(thumbnailTableName()));
    if (!TableStore::hasTableFile(m_directory, thumbnailTableName()))
        m_thumbs.createTable(thumbnailTableName(), thumbnailFields());
    if (m_thumbs.openTable(thumbnailTableName())) {
        m_thumbsOpen = true;
        return;
    }
    // A damaged cache is made again; the thumbnails come back from the photos.
    if (QFile::remove(path) && m_thumbs.createTable(thumbnailTableName(), thumbnailFields()))
        m_thumbsOpen = m_thumbs.openTable(thumbnailTableName());
}

void PhotoDatabase::close()
{
    if (m_rebuild) {
        m_rebuild->cancel();
        rebuildRunning();
    }
    m_photos.closeAllTables();
    m_thumbs.closeAllTables();
    m_open = false;
    m_thumbsOpen = false;
    m_names.clear();
}

int PhotoDatabase::count() const
{
    return m_open ? m_photos.recordCount() : 0;
}

QList<PhotoGuest> PhotoDatabase::guests() const
{
    QList<PhotoGuest> out;
    if (!m_open)
        return out;
    const QList<TableRecord> rows = m_photos.readColumns(
        {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("手机"), QStringLiteral("到时")});
    out.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        out.append(guestFrom(rows[i], i + 1));
    return out;
}

PhotoGuest PhotoDatabase::guest(int record) const
{
    auto &photos = const_cast<TableStore &>(m_photos);
    if (!m_open || !photos.goToRecord(record))
        return {};
    const TableRecord r = photos.readRecord();
    return guestFrom(r, record);
}

QByteArray PhotoDatabase::photo(int record) const
{
    auto &photos = const_cast<TableStore &>(m_photos);
    if (!m_open || !photos.goToRecord(record))
        return {};
    return photos.readField(Photo + 1).toByteArray();
}

bool PhotoDatabase::append(int number, const QString &name, const QString &phone, const QDateTime &arrived,
                           const QByteArray &photoBytes, const QImage &picture)
{
    if (!m_open)
        return false;
    if (!m_photos.appendRecord({number, name, phone, arrived, photoBytes}))
        return false;
    // The name as the field keeps it.
    m_names.insert(Gbk::truncateToBytes(name, fields().at(Name).maxLength));
    const TableRecord thumbnail{number, arrived, thumbnailBytes(makeThumbnail(picture))};
    if (rebuildRunning())
        m_waitingThumbnails.append(thumbnail);
    else if (m_thumbsOpen)
        m_thumbs.appendRecord(thumbnail);
    return true;
}

bool PhotoDatabase::remove(int record)
{
    if (!m_open || record < 1 || record > count())
        return false;
    const PhotoGuest gone = guest(record);
    if (!m_photos.removeRecord(record))
        return false;
    m_names.remove(gone.name);
    const QString key = thumbnailKey(gone.number, gone.arrived);
    if (rebuildRunning())
        m_waitingRemovals.append(key);
    else
        removeThumbnail(key);
    return true;
}

void PhotoDatabase::removeThumbnail(const QString &key)
{
    if (!m_thumbsOpen)
        return;
    // Found by its key alone: the thumbnails are not read.
    int row = 0, found = 0;
    m_thumbs.scanTexts({QStringLiteral("序号"), QStringLiteral("到时")}, 1, m_thumbs.recordCount(),
                       [&](const std::string_view *texts) {
                           ++row;
                           if (!found && thumbnailKey(QByteArray(texts[0].data(), qsizetype(texts[0].size())).toInt(),
                                                      TableStore::dateTimeFromText(texts[1])) == key)
                               found = row;
                       });
    if (found)
        m_thumbs.removeRecord(found);
}

bool PhotoDatabase::rebuildRunning()
{
    if (!m_rebuild)
        return false;
    if (!m_rebuild->isDone())
        return true;
    m_rebuild.reset();
    // The worker wrote through a connection of its own: the cache is read again to see its rows.
    if (m_thumbsOpen)
        m_thumbsOpen = m_thumbs.openTable(thumbnailTableName());
    if (m_thumbsOpen && !m_waitingThumbnails.isEmpty())
        m_thumbs.appendRecords(m_waitingThumbnails);
    m_waitingThumbnails.clear();
    for (const QString &key : std::exchange(m_waitingRemovals, {}))
        removeThumbnail(key);
    return false;
}

std::shared_ptr<ThumbnailRebuild> PhotoDatabase::rebuildThumbnails(const QList<PhotoGuest> &guests)
{
    // One at a time: a rebuild still running finishes first.
    if (m_rebuild) {
        m_rebuild->cancel();
        rebuildRunning();
    }
    m_rebuild = std::make_shared<ThumbnailRebuild>(m_directory, guests);
    return m_rebuild;
}

int PhotoDatabase::cachedThumbnailCount() const
{
    return m_thumbsOpen ? m_thumbs.recordCount() : 0;
}

void PhotoDatabase::readCachedThumbnails(int first, int count, QHash<QString, QImage> *into) const
{
    if (!m_thumbsOpen)
        return;
    for (const TableRecord &r : m_thumbs.readRange(first, count)) {
        const QImage t = thumbnailFromBytes(r.value(2).toByteArray());
        if (!t.isNull())
            into->insert(thumbnailKey(r.value(0).toInt(), r.value(1).toDateTime()), t);
    }
}

QString PhotoDatabase::thumbnailKey(int number, const QDateTime &arrived)
{
    return QString::number(number) + QLatin1Char('|') + arrived.toString(Qt::ISODateWithMs);
}

QImage PhotoDatabase::makeThumbnail(const QImage &picture)
{
    if (picture.isNull()) {
        QImage blank(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
        blank.fill(Qt::darkGray);
        return blank;
    }
    // Two steps: a quick cut to twice the size, then a smooth one, looks as good as one smooth step and
    // costs a fraction of it for a large photo.
    const QImage near =
        picture.width() > 4 * kThumbnailSize
            ? picture.scaled(2 * kThumbnailSize, 2 * kThumbnailSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)
            : picture;
    return near.scaled(kThumbnailSize, kThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

QByteArray PhotoDatabase::thumbnailBytes(const QImage &thumbnail)
{
    const QImage t = thumbnail.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    bytes.reserve(kThumbnailSize * kThumbnailSize * 4);
    for (int y = 0; y < kThumbnailSize; ++y)
        bytes.append(reinterpret_cast<const char *>(t.constScanLine(y)), kThumbnailSize * 4);
    return bytes;
}

QImage PhotoDatabase::thumbnailFromBytes(const QByteArray &bytes)
{
    if (bytes.size() != kThumbnailSize * kThumbnailSize * 4)
        return {};
    QImage t(kThumbnailSize, kThumbnailSize, QImage::Format_RGB32);
    for (int y = 0; y < kThumbnailSize; ++y)
        memcpy(t.scanLine(y), bytes.constData() + y * kThumbnailSize * 4, kThumbnailSize * 4);
    return t;
}
