#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

class QLabel;

enum class SealState { NoSeal, Intact, Tampered };
enum class DailyCounter { Plays, Wins };

// The per-day play and win counters of the game-like draw modes, each with a sealed copy that shows
// whether the counter file was edited by hand. Every call reads and writes the files in the run
// directory directly; nothing is kept in memory and no error is ever shown.
//
// The sealed copy is the counter file's bytes run through RC4 with the seal key. The key is a setting:
// the environment variable PRIZEDRAW_SEAL_KEY when set and not empty, else the built-in default, so logs
// sealed with the default keep verifying. The key is never written anywhere or shown.
class DailyDrawLog
{
public:
    // Log names of the modes.
    static QString wheelLogName(int wheelType); // 转盘1开奖记录 … 转盘4开奖记录
    static QString eggLogName();                // 砸蛋方式开奖记录
    static QString diceLogName();               // 骰子方式开奖记录
    static QString pokerLogName();              // 扑克方式开奖记录

    // "<date text><log name>.ini" and ".txt" in the run directory, for the given day.
    static QString counterFilePath(const QString &runDirectory, const QString &logName, const QDate &day);
    static QString sealFilePath(const QString &runDirectory, const QString &logName, const QDate &day);

    // Adds amount to today's counter and re-seals the file. Failures are silent.
    static void bumpDailyCount(const QString &runDirectory, const QString &logName, DailyCounter counter,
                               int amount = 1);
    // Today's count (0 when missing or not a number).
    static int dailyCount(const QString &runDirectory, const QString &logName, DailyCounter counter);

    static SealState checkDailyLogSeal(const QString &runDirectory, const QString &logName);

    // Shows the result of a check in a 25×25 seal mark: the intact or tampered mark, made visible;
    // NoSeal leaves the mark as it was.
    static void showSealMark(QLabel *mark, SealState state);

    static QString intactMarkResource() { return QStringLiteral(":/pictures/records/seal_intact.png"); }
    static QString tamperedMarkResource() { return QStringLiteral(":/pictures/records/seal_tampered.png"); }

    // The key the sealed copies are made with (see above).
    static QByteArray sealKey();
};
