#pragma once
#include "components/TableStore.h"

#include <QDateTime>
#include <QImage>
#include <QSet>
#include <QString>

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
// The cache is only a help: a missing or damaged cache file is rebuilt from the photos, and the photo table
// alone is the record of the sign-in. The stored names are kept in memory too, so the duplicate test of a
// sign-in does not read every photo of the table.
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

    // The 64×64 thumbnails of these guests, in their order (stretched, not cropped). Missing ones are made
    // from the photos and added to the cache.
    QList<QImage> thumbnails(const QList<PhotoGuest> &guests);
    static QImage makeThumbnail(const QImage &picture);

    QString lastError() const { return m_photos.lastError(); }

private:
    void openThumbnails();
    static QByteArray thumbnailBytes(const QImage &thumbnail);

    QString m_directory;
    TableStore m_photos;
    TableStore m_thumbs;
    bool m_open = false;
    bool m_thumbsOpen = false;
    QSet<QString> m_names;
};
