/*
 * Packs an event into one zip file and unpacks such a file into a staging folder, with a manifest
 * that tells the reader what to expect. Writing adds the event setup, lists, pictures and voice
 * files first and the manifest last, so that it names just what went in. Reading goes manifest,
 * event setup, then the name and declared size of each entry, and unpacking begins only when all
 * of these hold. Nothing is kept between calls: results travel through the return value and the
 * pointer arguments, and a progress callback that returns false stops the work.
 */
#include "app/EventArchive.h"

#include "app/EventKeeper.h"
#include "draws/photo/PhotoDatabase.h"
#include "formats/ZipArchive.h"
#include "formats/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

const QString kFormat = QStringLiteral("prizedraw-event-archive");
const QString kManifest = QStringLiteral("manifest.json");
const QString kEvent = QStringLiteral("event.json");
constexpr qint64 kMaxManifest = 4 * 1024 * 1024;
// Ceilings on what one entry may inflate to: ten million codes are about 130 MB; the photo sign-in table holds a
// photo of every guest.
constexpr qint64 kMaxList = 512LL * 1024 * 1024;
// 16 GiB is 17,179,869,184, past a 32-bit int, so the LL suffix makes the whole product 64-bit.
constexpr qint64 kMaxPhotoTable = 16LL * 1024 * 1024 * 1024;
constexpr qint64 kMaxPicture = 128LL * 1024 * 1024;
constexpr qint64 kMaxVoice = 256LL * 1024 * 1024;
constexpr int kMaxEntries = 20000;

// The suffix alone decides, in lower case, so "A.JPG" counts as jpg. These formats are compressed
// already, and deflating them again would cost time for next to no gain.
bool isStoredAsIs(const QString &path)
{
    static const QStringList compressed{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("gif"), QStringLiteral("mp3"),  QStringLiteral("wma")};
    return compressed.contains(QFileInfo(path).suffix().toLower());
}

// A file name of the archive's own making or a voice file's name: one plain name, nothing that walks elsewhere.
bool isPlainName(const QString &name)
{
    // The leading dot rules out "." and ".." as well as hidden names; dots further in, as in
    // "a..b.mp3", pass. read() joins an accepted voice name to the staging folder.
    return !name.isEmpty() && name.size() <= 200 && !name.startsWith(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// "party.JPEG" gives "jpeg"; "scan" (no suffix) and "x.jpeg2000" (eight characters) give "img".
// The result has to fit the pattern read() applies to picture names, or an exported archive would
// be refused as damaged.
QString pictureSuffix(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    return plain.match(suffix).hasMatch() ? suffix : QStringLiteral("img");
}

} // namespace

// write() skips a list outside these names, while read() refuses the whole archive for one. A
// reader that lacks a name added here therefore takes the archive as damaged.
const QStringList &EventArchive::listNames()
{
    static const QStringList names{QStringLiteral("phonenum.txt"), QStringLiteral("phonenumauto.txt"),
                                   QStringLiteral("phonenumimport.txt"), PhotoDatabase::fileName()};
    return names;
}

bool EventArchive::write(const QString &target, const Source &source, const Progress &progress, QString *error,
                         int *missing)
{
    int notFound = 0;
    ZipWriter zip(target, error);
    if (!zip.isOpen())
        return false;
    // Each step runs only while ok holds: after the first failure nothing more is added, though
    // the loops still run to their end.
    bool ok = zip.addBytes(kEvent, source.event, true);
    QJsonArray lists, pictures, voiceRows, voiceFiles;
    for (const auto &[name, path] : source.lists) {
        if (!listNames().contains(name) || !QFileInfo(path).isFile())
            continue;
        ok = ok && zip.addFile(QStringLiteral("lists/") + name, path, true);
        lists.append(name);
    }
    for (const QString &picture : source.pictures) {
        if (!QFileInfo(picture).isFile()) {
            ++notFound;
            continue;
        }
        // The number comes from the pictures already taken, so a missing one leaves no gap: of
        // a.jpg, b.png (not found) and c.gif, the archive holds 0001.jpg and 0002.gif. From the
        // 10,000th on the number has five digits, which read() accepts.
        const QString name =
            QStringLiteral("%1.%2").arg(pictures.size() + 1, 4, 10, QLatin1Char('0')).arg(pictureSuffix(picture));
        ok = ok && zip.addFile(QStringLiteral("ads/") + name, picture, !isStoredAsIs(picture));
        pictures.append(name);
    }
    for (const auto &[file, time] : source.voiceRows) {
        // The row is kept even when its file is not found or its name is not plain. A file played
        // at two times gives two rows but one entry.
        voiceRows.append(QJsonArray{file, time});
        const QString path = QDir(source.voiceDirectory).filePath(file);
        if (!isPlainName(file) || voiceFiles.contains(file))
            continue;
        if (source.voiceDirectory.isEmpty() || !QFileInfo(path).isFile()) {
            ++notFound;
            continue;
        }
        ok = ok && zip.addFile(QStringLiteral("voice/") + file, path, !isStoredAsIs(path));
        voiceFiles.append(file);
    }
    const QJsonObject manifest{{QStringLiteral("format"), kFormat},
                               {QStringLiteral("version"), kVersion},
                               {QStringLiteral("lists"), lists},
                               {QStringLiteral("advertising"), pictures},
                               {QStringLiteral("voice"), QJsonObject{{QStringLiteral("rows"), voiceRows},
                                                                     {QStringLiteral("files"), voiceFiles}}}};
    ok = ok && zip.addBytes(kManifest, QJsonDocument(manifest).toJson(QJsonDocument::Compact), true);
    if (!ok) {
        if (error && error->isEmpty())
            *error = QStringLiteral("无法读取要导出的文件");
        return false;
    }
    if (missing)
        *missing = notFound;
    // Progress is reported only here, as thousandths: 0.25 done becomes 250 of 1000. Cancelling
    // therefore takes effect in this step, and an empty callback counts as go on.
    return zip.close([&progress](double done) { return !progress || progress(static_cast<qint64>(done * 1000), 1000); },
                     error);
}

EventArchive::ReadResult EventArchive::read(const QString &archive, const QString &stagingDir, Contents *contents,
                                            const Progress &progress, QString *error)
{
    ZipArchive zip;
    if (!zip.open(archive, error))
        return ReadResult::Damaged;
    const std::optional<QByteArray> manifestBytes = zip.read(kManifest, kMaxManifest);
    // No manifest means some other zip; a manifest that is there but cannot be read within its
    // ceiling means damage.
    if (!manifestBytes)
        return zip.contains(kManifest) ? ReadResult::Damaged : ReadResult::NotAnEvent;
    const QJsonObject manifest = QJsonDocument::fromJson(*manifestBytes).object();
    if (manifest.value(QStringLiteral("format")).toString() != kFormat)
        return ReadResult::NotAnEvent;
    if (manifest.value(QStringLiteral("version")).toDouble() > kVersion)
        return ReadResult::Newer;
    // A missing or non-numeric version reads as 0 and lands here.
    if (manifest.value(QStringLiteral("version")).toDouble() < 1)
        return ReadResult::Damaged;

    const std::optional<QByteArray> eventBytes = zip.read(kEvent, EventKeeper::kMaxFileBytes);
    bool newer = false;
    const std::optional<QJsonObject> event = eventBytes ? EventKeeper::parse(*eventBytes, &newer) : std::nullopt;
    if (newer)
        return ReadResult::Newer;
    if (!event)
        return ReadResult::Damaged;

    // Every entry the manifest names, checked before anything is unpacked.
    struct Entry
    {
        QString name, folder, file;
        qint64 max;
    };
    QList<Entry> entries;
    // Filled step by step and handed over only at the end, so *contents keeps its old value on
    // every result but Ok.
    Contents read;
    read.event = *event;
    // "0001.jpg" matches, "1.jpg" and "0001.tar.gz" do not, and no slash can get through.
    static const QRegularExpression pictureName(QStringLiteral("^[0-9]{4,6}\\.[a-z0-9]{1,5}$"));
    for (const QJsonValue &v : manifest.value(QStringLiteral("lists")).toArray()) {
        if (!listNames().contains(v.toString()))
            return ReadResult::Damaged;
        entries.append({QStringLiteral("lists/") + v.toString(), QStringLiteral("lists"), v.toString(),
                        v.toString() == PhotoDatabase::fileName() ? kMaxPhotoTable : kMaxList});
        read.lists.append(v.toString());
    }
    for (const QJsonValue &v : manifest.value(QStringLiteral("advertising")).toArray()) {
        // A repeated name would unpack two entries into one file.
        if (!pictureName.match(v.toString()).hasMatch() || read.pictures.contains(v.toString()))
            return ReadResult::Damaged;
        entries.append({QStringLiteral("ads/") + v.toString(), QStringLiteral("ads"), v.toString(), kMaxPicture});
        read.pictures.append(v.toString());
    }
    const QJsonObject voice = manifest.value(QStringLiteral("voice")).toObject();
    for (const QJsonValue &v : voice.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray row = v.toArray();
        if (row.size() != 2 || !row[0].isString() || !row[1].isString() || row[0].toString().size() > 1000 ||
            row[1].toString().size() > 100)
            return ReadResult::Damaged;
        read.voiceRows.append({row[0].toString(), row[1].toString()});
    }
    for (const QJsonValue &v : voice.value(QStringLiteral("files")).toArray()) {
        if (!isPlainName(v.toString()) || read.voiceFiles.contains(v.toString()))
            return ReadResult::Damaged;
        entries.append({QStringLiteral("voice/") + v.toString(), QStringLiteral("voice"), v.toString(), kMaxVoice});
        read.voiceFiles.append(v.toString());
    }
    if (entries.size() > kMaxEntries)
        return ReadResult::Damaged;
    qint64 total = 0;
    for (const Entry &e : entries) {
        // A negative size is refused like one over the entry's ceiling. The sum is what progress
        // is measured against.
        const qint64 size = zip.declaredSize(e.name);
        if (size < 0 || size > e.max)
            return ReadResult::Damaged;
        total += size;
    }

    const QDir staging(stagingDir);
    for (const char *folder : {"lists", "ads", "voice"}) {
        if (!staging.mkpath(QString::fromLatin1(folder))) {
            if (error)
                *error = QStringLiteral("无法在数据文件夹中写入");
            return ReadResult::Damaged;
        }
    }
    qint64 done = 0;
    for (const Entry &e : entries) {
        QFile out(staging.filePath(e.folder + QLatin1Char('/') + e.file));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = out.errorString();
            return ReadResult::Damaged;
        }
        bool cancelled = false;
        // The callback returns false both for a short write and for a cancel; the flag tells the
        // two apart afterwards.
        const bool whole = zip.stream(e.name, e.max, [&](const QByteArray &piece) {
            if (out.write(piece) != piece.size())
                return false;
            done += piece.size();
            if (progress && !progress(done, total)) {
                cancelled = true;
                return false;
            }
            return true;
        });
        if (cancelled)
            return ReadResult::Cancelled;
        // Buffered bytes may fail to reach the disk only at the flush, so it counts as part of the
        // unpacking.
        if (!whole || !out.flush())
            return ReadResult::Damaged;
    }
    *contents = std::move(read);
    return ReadResult::Ok;
}
