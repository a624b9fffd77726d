#pragma once
#include <QString>

// `prizedraw --verify RECORD [LIST]`: draws the winners of a draw record again from its seed and the
// participant list, and says in one line whether they are the recorded ones.
//
// The checks, in order: the record can be read; the seed's SHA-256 is the commitment the record (and the
// draw screen) showed; the list hashes to the recorded SHA-256; every recorded winner is there (numbered
// 1, 2, … up to the recorded count) and is the winner the seed draws at that place; the record's body hash
// matches the rest. Without LIST the list file named in the record is taken from the record's folder.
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

    // The whole command: prints the verdict on stdout and gives the exit code (0 match, 1 otherwise).
    static int run(const QStringList &arguments);
};
