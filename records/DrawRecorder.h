#pragma once
#include "records/DrawRecord.h"

#include <QString>

// Writes the record of a draw while it runs: the participant list and a record without winners when the
// draw starts, then the whole record again after every winner and at the end, each time written whole and
// renamed into place, so a crash in the middle of a draw leaves the record of every winner drawn so far.
// A write that fails leaves the draw running (the audience is watching); ok() tells the screen.
class DrawRecorder
{
public:
    // Picks the file names from the start time ("2026-12-15_134507_number"), makes the folder, writes the
    // list bytes and the first record. The seed's SHA-256 is the commitment the screen shows.
    bool start(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
               const QList<DrawRecord::Prize> &prizes, const QByteArray &listBytes, qsizetype listEntries,
               const QByteArray &seed);
    bool addWinner(const QString &prizeClass, const QString &entry);
    bool finish(DrawRecord::State state);

    bool isStarted() const { return m_started; }
    bool ok() const { return m_ok; }
    const DrawRecord &record() const { return m_record; }
    QString path() const { return m_path; }
    QString listPath() const { return m_listPath; }

private:
    bool save();

    DrawRecord m_record;
    QString m_path;
    QString m_listPath;
    bool m_started = false;
    bool m_ok = false;
};
