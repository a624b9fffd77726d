#pragma once
#include <QByteArray>
#include <QString>

// `prizedraw --verify RECORD [LIST]`: draws the winners of a draw record again from its seed and the
// participant list, and says in one line whether they are the recorded ones.
//
// The checks, in order: the record can be read; it holds its seed (a draw cut off by a crash never wrote
// it); the seed's SHA-256 is the commitment the record (and the draw screen) showed; the prize list is the
// mode's; the list hashes to the recorded SHA-256; every recorded winner is there (numbered 1, 2, … up to
// the recorded count), is the winner the seed draws at that place and has the prize that place gives
// (the prizes in the mode's order of drawing, each as many times as its quantity); a completed draw gave
// every prize; the record's body hash matches the rest. Without LIST the list file named in the record is
// taken from the record's folder. The OK line names the commitment and the list's SHA-256, to be held
// against what the audience saw on the screen.
//
// The list file is the one the draw wrote (UTF-8, CRLF after each entry). A list in the program's own form
// (GBK with CRLF, such as "phonenumauto.txt") or with LF line ends is accepted too when its entries hash
// the same. No window and no data folder are touched: this runs without a display.
class DrawVerifier
{
public:
    struct Verdict
    {
        bool match = false;
        QString line; // "OK: …" or "FAIL: …"
    };

    static Verdict verify(const QString &recordPath, const QString &listPath = QString());
    // The same checks on a record and a list already read.
    static Verdict verifyBytes(const QByteArray &recordBytes, const QByteArray &listBytes);

    // The whole command: prints the verdict on stdout and gives the exit code (0 match, 1 otherwise).
    static int run(const QStringList &arguments);
};
