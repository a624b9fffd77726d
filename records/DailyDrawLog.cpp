#include "records/DailyDrawLog.h"

#include "platform/Clock.h"

#include <QDir>

// Placeholder until the counters and their seal are written: counts nothing, reports no seal.

QString DailyDrawLog::wheelLogName(int wheelType)
{
    return QStringLiteral("转盘%1开奖记录").arg(wheelType);
}

QString DailyDrawLog::eggLogName()
{
    return QStringLiteral("砸蛋方式开奖记录");
}

QString DailyDrawLog::diceLogName()
{
    return QStringLiteral("骰子方式开奖记录");
}

QString DailyDrawLog::pokerLogName()
{
    return QStringLiteral("扑克方式开奖记录");
}

QString DailyDrawLog::counterFilePath(const QString &runDirectory, const QString &logName, const QDate &day)
{
    return QDir(runDirectory).filePath(Clock::dateText(day) + logName + QStringLiteral(".ini"));
}

QString DailyDrawLog::sealFilePath(const QString &runDirectory, const QString &logName, const QDate &day)
{
    return QDir(runDirectory).filePath(Clock::dateText(day) + logName + QStringLiteral(".txt"));
}

void DailyDrawLog::bumpDailyCount(const QString &, const QString &, DailyCounter, int) {}

int DailyDrawLog::dailyCount(const QString &, const QString &, DailyCounter)
{
    return 0;
}

SealState DailyDrawLog::checkDailyLogSeal(const QString &, const QString &)
{
    return SealState::NoSeal;
}

void DailyDrawLog::showSealMark(QLabel *, SealState) {}
