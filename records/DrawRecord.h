#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The record of one number or photo draw, which anyone can re-check with `prizedraw --verify`.
//
// A record is a small UTF-8 JSON file in the folder "draw-records" beside the daily logs, named by the
// draw's date and time ("2026-12-15_134507_number.json"). It holds when the draw ran, the prizes, the file
// name, entry count and SHA-256 of the participant list as drawn, the SHA-256 of the random seed (the
// commitment shown on the draw screen before the first winner), the winners in order and, once the draw has
// ended, the seed itself. "bodySha256" is the SHA-256 of the record's other fields written as compact JSON
// (keys sorted), so an edit by hand that leaves the replay intact still shows.
//
// While the draw runs the seed stays in memory only: whoever reads the data folder then would know every
// winner still to come, and could end the draw and start it again under a new commitment. The record on
// disk holds the commitment and the winners so far, with "seed" null and a note; the seed is written when
// the draw ends, completed or left. A record cut off by a crash keeps no seed and cannot be re-checked.
//
// The participant list is written beside the record ("….list.txt"): every entry in its stored order,
// UTF-8, each followed by CRLF. Its SHA-256 is the SHA-256 of that file, so `sha256sum` checks it too.
//
// Two rules of the draw are written into the record so that the re-check applies them: "excluded" (earlier
// winners kept out, as the list's own entries; absent when none was) and a winner's "forfeited" (the winner
// was absent and the place drawn again; absent when false).
struct DrawRecord
{
    enum class Kind { Number, Photo };
    struct Prize
    {
        QString prizeClass;
        QString name;
        QString quantity;
    };
    struct Winner
    {
        int number = 0; // 1, 2, … through the whole draw
        QString prizeClass;
        QString entry;
        // The winner was not there: the place went to a later winner, and the entry was out of the rest of
        // the draw.
        bool forfeited = false;
    };
    // Drawing while winners are still to come (or the program ended in the middle), then one of the ends.
    enum class State { Drawing, Complete, Stopped };
    // A draw whose guests signed in from their phones (see PhoneHall): the seed was committed when sign-in
    // opened, the list fixed when it closed, and the list published to the phones as keyed hashes, one per
    // entry, SHA-256(key ‖ entry as UTF-8), each as lower-case hex followed by CRLF. publishedSha256 is the
    // SHA-256 of that published text, the list commitment the phones and the screen showed.
    struct PhoneSignIn
    {
        QDateTime seedCommitted;
        QDateTime listClosed;
        QByteArray key;
        QString publishedSha256;
        bool isSet() const { return !key.isEmpty(); }
    };

    Kind kind = Kind::Number;
    QDateTime started;
    QList<Prize> prizes;
    QString listFile; // file name only, in the record's folder
    qint64 listEntries = 0;
    QString listSha256;
    QByteArray seed;
    QString seedSha256;
    // Entries of the list that had won earlier the same day and were kept out of the draw: the list less
    // every entry equal to one of these is what the draw picked from.
    QStringList excluded;
    QList<Winner> winners;
    // How many winners the record says it holds; a winner taken out of the list shows against it.
    int winnerCount = 0;
    State state = State::Drawing;
    PhoneSignIn phoneSignIn; // only for a draw of phone sign-ins

    static constexpr int seedBytes() { return 32; }

    // The record as written, with its body hash; the seed only once the state is no longer Drawing.
    QByteArray toJson() const;

    // Reads a record; nullopt with the reason when the bytes are not a draw record. bodyIntact tells
    // whether "bodySha256" matches the rest. A record still drawing may come without its seed (seed empty);
    // any other must hold a seed of seedBytes().
    static std::optional<DrawRecord> fromJson(const QByteArray &bytes, QString *why, bool *bodyIntact);

    // The participant list file's bytes: every entry as UTF-8 followed by CRLF (entryAt takes 1..count).
    static QByteArray listBytes(qsizetype count, const std::function<QString(qsizetype)> &entryAt);
    // The same bytes in pieces of about 64 KiB; take returns false to stop there. False when stopped.
    static bool forEachListChunk(qsizetype count, const std::function<QString(qsizetype)> &entryAt,
                                 const std::function<bool(const QByteArray &)> &take);
    // Its SHA-256, without building the whole file.
    static QString listSha256Of(qsizetype count, const std::function<QString(qsizetype)> &entryAt);

    static QString folderName() { return QStringLiteral("draw-records"); }
    static QString kindName(Kind kind);
    static QString stateName(State state);
};
