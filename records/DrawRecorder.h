#pragma once
#include "records/DrawRecord.h"

#include <QString>

// Writes the record of a draw while it runs: the participant list and a record without winners when the
// draw starts, then the whole record again after every winner and at the end, each time written whole,
// synced and renamed into place, so a crash in the middle of a draw leaves the record of every winner drawn
// so far. A write that fails leaves the draw running (the audience is watching); ok() tells the screen.
//
// The seed is handed over at the start and kept in memory: until finish() or abandon() the record on disk
// holds only its commitment, so nobody who reads the data folder during the draw can foresee a winner.
// Both ends write the seed; a draw cut off before either (a crash) keeps a record that cannot be re-checked.
class DrawRecorder
{
public:
    // Picks the file names from the start time ("2026-12-15_134507_number"), makes the folder, writes the
    // list bytes and the first record. The seed's SHA-256 is the commitment the screen shows.
    bool start(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
               const QList<DrawRecord::Prize> &prizes, const QByteArray &listBytes, qsizetype listEntries,
               const QByteArray &seed);
    // The same with the list already written and hashed (while the screen waited for the draw minute):
    // writtenList is a file in the record folder, renamed here to the record's list name; an empty name
    // means it could not be written, and the record is then kept without its list (ok() is false).
    bool startWithList(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
                       const QList<DrawRecord::Prize> &prizes, const QString &writtenList, const QString &listSha256,
                       qsizetype listEntries, const QByteArray &seed);
    // The earlier winners kept out of the draw, as the list's entries; given before start.
    void setExcluded(const QStringList &excluded);
    // The sign-in facts of a draw of phone sign-ins, kept in the record that start() begins next.
    void setPhoneSignIn(const DrawRecord::PhoneSignIn &phoneSignIn) { m_phoneSignIn = phoneSignIn; }
    bool addWinner(const QString &prizeClass, const QString &entry);
    // Several winners drawn at once (a wall), written in one go.
    bool addWinners(const QString &prizeClass, const QStringList &entries);
    // Winner number (1, 2, …) was absent and the place goes to a later winner; false undoes it.
    bool setForfeited(int number, bool forfeited);
    // The draw reached its end: the record is complete and its seed written.
    bool finish();
    // The draw was left before its end (Esc, a pool that ran out): the record is stopped and its seed
    // written. Nothing happens to a record that has ended already.
    bool abandon();

    bool isStarted() const { return m_started; }
    bool ok() const { return m_ok; }
    const DrawRecord &record() const { return m_record; }
    QString path() const { return m_path; }
    QString listPath() const { return m_listPath; }

private:
    // Fills in the record and picks the file names; false when the folder cannot be made.
    bool begin(const QString &runDirectory, DrawRecord::Kind kind, const QDateTime &started,
               const QList<DrawRecord::Prize> &prizes, const QString &listSha256, qsizetype listEntries,
               const QByteArray &seed);
    bool end(DrawRecord::State state);
    bool save();

    DrawRecord m_record;
    QStringList m_excluded;
    DrawRecord::PhoneSignIn m_phoneSignIn;
    QString m_path;
    QString m_listPath;
    bool m_started = false;
    bool m_ok = false;
};
