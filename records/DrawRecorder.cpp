/*
 * Holds one DrawRecord in memory and rewrites it to disk after each accepted change. Both ways to
 * start go through begin(), which resets the record and picks two free file names, then put the
 * participant list in place before the first save(). Winners, forfeits and the end change the
 * record first and save it after, so a later save also carries what an earlier failed one missed.
 * Each call returns whether its own write worked, while m_ok remembers list and record failures
 * for the whole draw.
 */
#include "records/DrawRecorder.h"

#include "platform/DrawChance.h"
#include "formats/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcDrawRecord, "prizedraw.drawrecord")

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    // QIODevice::write may take fewer bytes than asked or return -1; either differs from the size
    // and counts as failure.
    return TextFile::replaceFile(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}
} // namespace

bool DrawRecorder::begin(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
                         const QList<DrawRecord::Prize> &prizes, const QString &listSha256, qsizetype listEntries,
                         const QByteArray &seed)
{
    m_started = true;
    m_record = DrawRecord{};
    // The reset above empties the whole record, so what the setters stored before the start is
    // copied in from members of its own.
    m_record.excluded = m_excluded;
    m_record.kind = kind;
    m_record.started = started;
    m_record.prizes = prizes;
    m_record.listEntries = listEntries;
    m_record.listSha256 = listSha256;
    m_record.seed = seed;
    m_record.seedSha256 = DrawChance::sha256Hex(seed);
    m_record.phoneSignIn = m_phoneSignIn;

    const QDir folder(QDir(runDirectory).filePath(DrawRecord::folderName()));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        qCWarning(lcDrawRecord) << "cannot make the draw record folder" << folder.path();
        m_ok = false;
        return false;
    }
    // Two draws in the same second get a number after the time.
    const QString stem = started.toString(QStringLiteral("yyyy-MM-dd_HHmmss_")) + DrawRecord::kindName(kind);
    QString base = stem;
    // Both names must be free, so a list left without its record also blocks a stem: with
    // "…_134507_number.list.txt" present, this draw becomes "…_134507_number_2".
    for (int n = 2; QFileInfo::exists(folder.filePath(base + QStringLiteral(".json"))) ||
                    QFileInfo::exists(folder.filePath(base + QStringLiteral(".list.txt")));
         ++n)
        base = stem + QStringLiteral("_%1").arg(n);
    m_path = folder.filePath(base + QStringLiteral(".json"));
    m_listPath = folder.filePath(base + QStringLiteral(".list.txt"));
    m_record.listFile = QFileInfo(m_listPath).fileName();
    return true;
}

bool DrawRecorder::start(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
                         const QList<DrawRecord::Prize> &prizes, const QByteArray &listBytes, qsizetype listEntries,
                         const QByteArray &seed)
{
    if (!begin(runDirectory, kind, started, prizes, DrawChance::sha256Hex(listBytes), listEntries, seed))
        return false;
    // Assigned afresh here, before save() combines it with its own result. A failed list still
    // lets the record be written, so this can return true while ok() is false.
    m_ok = writeWhole(m_listPath, listBytes);
    if (!m_ok)
        qCWarning(lcDrawRecord) << "cannot write the participant list" << m_listPath;
    return save();
}

bool DrawRecorder::startWithList(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
                                 const QList<DrawRecord::Prize> &prizes, const QString &writtenList,
                                 const QString &listSha256, qsizetype listEntries, const QByteArray &seed)
{
    if (!begin(runDirectory, kind, started, prizes, listSha256, listEntries, seed)) {
        // Without a folder there is no record for the list to belong to, so the file is removed.
        if (!writtenList.isEmpty())
            QFile::remove(writtenList);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so it relies on the free name begin()
    // picked.
    m_ok = !writtenList.isEmpty() && QFile::rename(writtenList, m_listPath);
    if (!m_ok) {
        qCWarning(lcDrawRecord) << "cannot keep the participant list" << m_listPath;
        if (!writtenList.isEmpty())
            QFile::remove(writtenList);
    }
    return save();
}

bool DrawRecorder::addWinner(const QString &prizeClass, const QString &entry)
{
    if (!m_started)
        return false;
    // Numbers run on across prize classes: with two winners held, the next gets 3. setForfeited()
    // relies on number - 1 being the index.
    m_record.winners.append({static_cast<int>(m_record.winners.size()) + 1, prizeClass, entry});
    m_record.winnerCount = static_cast<int>(m_record.winners.size());
    return save();
}

bool DrawRecorder::addWinners(const QString &prizeClass, const QStringList &entries)
{
    if (!m_started)
        return false;
    for (const QString &entry : entries)
        m_record.winners.append({static_cast<int>(m_record.winners.size()) + 1, prizeClass, entry});
    m_record.winnerCount = static_cast<int>(m_record.winners.size());
    return save();
}

void DrawRecorder::setExcluded(const QStringList &excluded)
{
    m_excluded = excluded;
}

bool DrawRecorder::setForfeited(int number, bool forfeited)
{
    // Once the draw has ended, forfeits are fixed too.
    if (!m_started || number < 1 || number > m_record.winners.size() || m_record.state != DrawRecord::State::Drawing)
        return false;
    m_record.winners[number - 1].forfeited = forfeited;
    return save();
}

bool DrawRecorder::finish()
{
    return end(DrawRecord::State::Complete);
}

bool DrawRecorder::abandon()
{
    return end(DrawRecord::State::Stopped);
}

bool DrawRecorder::end(DrawRecord::State state)
{
    if (!m_started || m_record.state != DrawRecord::State::Drawing)
        return false;
    // The state has to change before the save, since toJson() gives out the seed only when it is
    // no longer Drawing.
    m_record.state = state;
    return save();
}

bool DrawRecorder::save()
{
    const bool written = writeWhole(m_path, m_record.toJson());
    if (!written)
        qCWarning(lcDrawRecord) << "cannot write the draw record" << m_path;
    // Once a write has failed the record on disk misses something: it stays marked as not kept.
    m_ok = m_ok && written;
    return written;
}
