#pragma once
#include "draws/photo/PhotoDatabase.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class QThreadPool;

// Thumbnails missing from the photo table's cache, made again from the guests' photos on a worker thread and
// added to the cache in one transaction: a strip of thousands of guests whose cache was lost fills without
// holding up the screen.
//
// The worker reads through connections of its own, one photo at a time, so the screen's sign-ins and deletes
// wait at most for one read. It finds each guest by `序号` and `到时`, not by record number, and skips a guest
// deleted meanwhile. Polled from the GUI thread: isDone(), then thumbnails(). Cancelling (or deleting) stops it
// after the photo at hand; what it made by then still goes into the cache.
class ThumbnailRebuild
{
public:
    ThumbnailRebuild(const QString &directory, const QList<PhotoGuest> &guests);
    ~ThumbnailRebuild();
    ThumbnailRebuild(const ThumbnailRebuild &) = delete;
    ThumbnailRebuild &operator=(const ThumbnailRebuild &) = delete;

    bool isDone() const;
    // Whether the cache took the thumbnails (once done).
    bool isStored() const;
    // The thumbnails made, by PhotoDatabase::thumbnailKey().
    QHash<QString, QImage> thumbnails() const;
    // Stops at the photo at hand and waits until the worker has written what it made.
    void cancel();

    // One worker, owned by the application, which waits for it when it ends.
    static QThreadPool *workers();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
