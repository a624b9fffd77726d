#pragma once
#include "components/TableStore.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>
#include <memory>

// A signed-in guest as the photo table holds it (texts already cut to their field lengths).
struct PhotoGuest
{
    int record = 0; // from 1, in sign-in order
    int number = 0; // `序号`
    QString name;
    QString phone;
    QDateTime arrived;
};

// The photo sign-in table `photo` ("photo.edb"): 序号, 姓名 (10 bytes), 手机 (18 bytes), 到时, 照片 (BMP bytes).
//
// Beside it lives a cache of the strip's 64×64 thumbnails ("photothumb.edb", keyed by 序号 and 到时), written
// at each sign-in, so that a strip of thousands of guests opens without decoding thousands of full photos.
// The cache is only a help: a missing or damaged cache file is made again, its thumbnails rebuilt from the
// photos on a worker (ThumbnailRebuild), and the photo table alone is the record of the sign-in. The stored
// names are kept in memory too, so the duplicate test of a sign-in does not read every photo of the table.
//
// Both files are checked in full when they open only after the screen ended without closing them (a crash);
// otherwise their header and schema, so that a table of thousands of photos opens at once. A delete removes the
// guest's bytes from the file and gives their space back without rewriting the file.
class ThumbnailRebuild;

class PhotoDatabase
{
public:
    static QString fileName() { return QStringLiteral("photo.edb"); }
    static QString tableName() { return QStringLiteral("photo"); }
    static QString thumbnailTableName() { return QStringLiteral("photothumb"); }
    static QList<TableField> fields();
    static constexpr int kThumbnailSize = 64;

    enum class Opening { Opened, CannotCreate, CannotOpen };

    explicit PhotoDatabase(const QString &runDirectory);
    ~PhotoDatabase();

    // Creates the table when its file is missing, then opens it. A file that is not our photo table is
    // never changed.
    Opening open();
    // Closes the photo table and its cache, nothing else.
    void close();
    bool isOpen() const { return m_open; }

    int count() const;
    // Every guest in sign-in order, without the photos.
    QList<PhotoGuest> guests() const;
    PhotoGuest guest(int record) const;
    QByteArray photo(int record) const;
    // Whether a guest of this name (as stored, cut to 10 bytes) has signed in.
    bool hasStoredName(const QString &storedName) const { return m_names.contains(storedName); }

    // Appends a guest; the thumbnail is made from `picture` (the photo as decoded). False when the table
    // cannot be written; nothing is stored then.
    bool append(int number, const QString &name, const QString &phone, const QDateTime &arrived,
                const QByteArray &photoBytes, const QImage &picture);
    // Removes the guest of this record and compacts the table; the other records keep their numbers.
    bool remove(int record);

    // A 64×64 thumbnail of a picture (stretched, not cropped).
    static QImage makeThumbnail(const QImage &picture);
    // A guest's key in the thumbnail cache.
    static QString thumbnailKey(int number, const QDateTime &arrived);
    // A thumbnail as the cache holds it, and back (a null image for bytes that are not one).
    static QByteArray thumbnailBytes(const QImage &thumbnail);
    static QImage thumbnailFromBytes(const QByteArray &bytes);

    // Rows in the thumbnail cache.
    int cachedThumbnailCount() const;
    // The cached thumbnails of up to count rows from row first (from 1) on, added to `into` by key.
    void readCachedThumbnails(int first, int count, QHash<QString, QImage> *into) const;
    // Starts making these guests' thumbnails from their photos on a worker; they join the cache in one
    // transaction. Meanwhile the thumbnails of new sign-ins wait in memory and join the cache after it.
    std::shared_ptr<ThumbnailRebuild> rebuildThumbnails(const QList<PhotoGuest> &guests);
    // Whether a rebuild still runs; once it has ended, the cache is read again with its thumbnails and takes
    // the sign-ins' thumbnails that waited for it.
    bool thumbnailRebuildRunning() { return rebuildRunning(); }

    QString lastError() const { return m_photos.lastError(); }

private:
    void openThumbnails();
    // Whether a rebuild still runs; once it has ended, what waited for it goes into the cache.
    bool rebuildRunning();
    void removeThumbnail(const QString &key);

    QString m_directory;
    TableStore m_photos;
    TableStore m_thumbs;
    bool m_open = false;
    bool m_thumbsOpen = false;
    QSet<QString> m_names;
    std::shared_ptr<ThumbnailRebuild> m_rebuild;
    QList<TableRecord> m_waitingThumbnails;
    QStringList m_waitingRemovals;
};
