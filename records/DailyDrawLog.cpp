/*
 * Keeps two counters per log and day in a small INI-like GBK file, with an RC4-encrypted copy
 * beside it. bumpDailyCount() parses the file, raises one counter, writes the whole file anew and
 * then makes the sealed copy from the same bytes. checkDailyLogSeal() decrypts that copy and
 * compares it byte for byte with the counter file, so even an added blank line shows. Code that
 * writes the counter file must therefore renew the seal too.
 */
#include "records/DailyDrawLog.h"

#include "platform/Clock.h"
#include "formats/Gbk.h"
#include "formats/TextFile.h"
#include "records/Rc4.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <climits>

namespace {

const QString kPlaysSection = QStringLiteral("参与人数");
const QString kWinsSection = QStringLiteral("中奖人数");
const QString kCountKey = QStringLiteral("人数");

// The two counters as a counter file holds them, with the order in which their sections stand.
struct Counters
{
    int plays = 0;
    int wins = 0;
    bool hasPlays = false;
    bool hasWins = false;
    // True when the wins section stands before the plays section or stands alone;
    // composeCounters() keeps that order.
    bool winsFirst = false;
};

int countOf(const QString &text)
{
    bool ok = false;
    // Read as 64 bits so that a number too large for int can be capped: 3000000000 gives INT_MAX,
    // while -3 and 12x give 0.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0)
        return 0;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// A hand-edited or damaged file is read leniently: unknown lines are skipped, a missing key or a value
// that is not a number counts as 0, and the first of two sections with the same name wins.
Counters parseCounters(const QByteArray &bytes)
{
    Counters c;
    const QString text = Gbk::decode(TextFile::cutAtTerminator(bytes));
    enum { None, Plays, Wins, Other } section = None;
    bool playsValueSeen = false, winsValueSeen = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Trimming also takes off the CR that splitting at LF leaves behind.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // A heading without a closing bracket gets an empty name and falls to Other, where
            // keys are ignored.
            const QStringView name = close > 0 ? line.mid(1, close - 1).trimmed() : QStringView();
            if (name == kPlaysSection && !c.hasPlays) {
                section = Plays;
                c.hasPlays = true;
            } else if (name == kWinsSection && !c.hasWins) {
                section = Wins;
                c.hasWins = true;
                c.winsFirst = !c.hasPlays;
            } else {
                // A repeated section comes here as well, which keeps its key from replacing the
                // value of the first.
                section = Other;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed() != kCountKey)
            continue;
        // The first matching key settles the value even when it is not a number: x followed by 5
        // gives 0.
        if (section == Plays && !playsValueSeen) {
            c.plays = countOf(line.mid(eq + 1).toString());
            playsValueSeen = true;
        } else if (section == Wins && !winsValueSeen) {
            c.wins = countOf(line.mid(eq + 1).toString());
            winsValueSeen = true;
        }
    }
    return c;
}

// The whole file is written from the two counters, so junk in a damaged file is not carried along.
QByteArray composeCounters(const Counters &c)
{
    const QString plays = QStringLiteral("[%1]\r\n%2=%3\r\n").arg(kPlaysSection, kCountKey).arg(c.plays);
    const QString wins = QStringLiteral("[%1]\r\n%2=%3\r\n").arg(kWinsSection, kCountKey).arg(c.wins);
    QString text;
    // winsFirst is only ever true together with hasWins, so this branch needs no test for the wins
    // section.
    if (c.winsFirst) {
        text = wins + (c.hasPlays ? plays : QString());
    } else {
        text = (c.hasPlays ? plays : QString()) + (c.hasWins ? wins : QString());
    }
    return Gbk::encode(text);
}

} // namespace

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

QByteArray DailyDrawLog::sealKey()
{
    // Sealing and checking both get their key here. A seal made under one key no longer matches
    // once the variable is changed, and the check then answers Tampered.
    const QByteArray fromEnvironment = qgetenv("PRIZEDRAW_SEAL_KEY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QByteArrayLiteral("Hq7mZ2w");
}

void DailyDrawLog::bumpDailyCount(const QString &runDirectory, const QString &logName, DailyCounter counter, int amount)
{
    // The date is taken once, so the counter file and its seal always belong to the same day.
    const QDate today = Clock::today();
    const QString counterPath = counterFilePath(runDirectory, logName, today);
    // Empty bytes parse to two zeros and no sections, so the first count of a day starts from 0.
    Counters c = parseCounters(TextFile::readBytes(counterPath));
    // A negative amount counts as 0, so a counter never goes down. The 64-bit sum can pass INT_MAX
    // before it is capped below.
    const qlonglong add = qMax(0, amount);
    if (counter == DailyCounter::Plays) {
        c.plays = static_cast<int>(qMin<qlonglong>(INT_MAX, c.plays + add));
        c.hasPlays = true;
    } else {
        // A new wins section goes to the front only when the file has no plays section; plays
        // added later then follow it.
        if (!c.hasWins)
            c.winsFirst = !c.hasPlays;
        c.wins = static_cast<int>(qMin<qlonglong>(INT_MAX, c.wins + add));
        c.hasWins = true;
    }
    const QByteArray bytes = composeCounters(c);
    // Without this return the seal would be made from bytes that never reached the counter file,
    // and the next check would answer Tampered.
    if (!TextFile::writeBytes(counterPath, bytes))
        return;
    TextFile::writeBytes(sealFilePath(runDirectory, logName, today), Rc4::apply(sealKey(), bytes));
}

int DailyDrawLog::dailyCount(const QString &runDirectory, const QString &logName, DailyCounter counter)
{
    // The seal is not consulted: the count is returned as it stands in the file.
    const Counters c = parseCounters(TextFile::readBytes(counterFilePath(runDirectory, logName, Clock::today())));
    return counter == DailyCounter::Plays ? c.plays : c.wins;
}

SealState DailyDrawLog::checkDailyLogSeal(const QString &runDirectory, const QString &logName)
{
    // One date serves both paths, so a check around midnight does not compare the files of two
    // days.
    const QDate today = Clock::today();
    bool sealExists = false;
    const QByteArray sealed = TextFile::readBytes(sealFilePath(runDirectory, logName, today), &sealExists);
    if (!sealExists)
        return SealState::NoSeal;
    const QByteArray counters = TextFile::readBytes(counterFilePath(runDirectory, logName, today));
    // RC4 keeps the length, so a different size settles the matter without decrypting. Empty
    // counter bytes beside a seal that holds data give Tampered.
    if (sealed.size() != counters.size())
        return SealState::Tampered;
    // RC4 is its own inverse under the same key: applying it to the sealed bytes gives back the
    // bytes that were sealed.
    return Rc4::apply(sealKey(), sealed) == counters ? SealState::Intact : SealState::Tampered;
}

void DailyDrawLog::showSealMark(QLabel *mark, SealState state)
{
    // Returns before show(), so a mark that was hidden stays hidden when there is no seal.
    if (!mark || state == SealState::NoSeal)
        return;
    mark->setPixmap(QPixmap(state == SealState::Intact ? intactMarkResource() : tamperedMarkResource()));
    mark->show();
}
