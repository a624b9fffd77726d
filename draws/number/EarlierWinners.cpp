/*
 * Gathers the numbers that have already won and takes their entries out of a pool before a draw.
 * The set from ofRun() goes into apply() beside the one from the database, and the count apply()
 * reports is what leftOutText() puts into words.
 */
#include "draws/number/EarlierWinners.h"

#include "records/WinnersList.h"

QSet<QString> EarlierWinners::ofRun(const QList<WinnerRow> &rows, const QDate &day)
{
    QSet<QString> numbers;
    for (const WinnerRow &row : rows) {
        // A forfeited prize was not won: its entry may take part again.
        if (row.claimed == WinnersList::forfeitedMark())
            continue;
        // A row whose time is invalid is kept in the set: this errs towards leaving an entry out.
        if (!row.wonAt.isValid() || row.wonAt.date() == day)
            numbers.insert(row.number);
    }
    return numbers;
}

EarlierWinners::Applied EarlierWinners::apply(const ParticipantPool &pool, const QSet<QString> &runWinners,
                                              const QSet<QString> &databaseWinners)
{
    Applied applied;
    // With no earlier winners the pool is copied whole, with leftOut 0 and excluded empty.
    if (runWinners.isEmpty() && databaseWinners.isEmpty()) {
        applied.pool = pool;
        return applied;
    }
    applied.pool = pool.without(
        [&](const QString &entry) { return runWinners.contains(entry) || databaseWinners.contains(entry); },
        &applied.leftOut, &applied.excluded);
    return applied;
}

QString EarlierWinners::leftOutText(int count, bool databaseRead)
{
    QString text = QStringLiteral("已中奖者不再参加：本次抽奖排除 %1 人").arg(count);
    if (!databaseRead)
        text += QStringLiteral("（中奖数据库未能读取，只排除本次运行的中奖者）");
    return text;
}
