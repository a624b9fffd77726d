/*
 * Moves the rows of a run from the list into a back end and answers the desk from that same back
 * end. resumeRun comes first and refills the list from the journal; during the run new rows, the
 * retry timer and the desk calls all lead to deliverBacklog, and saveWinnersAtExit ends the run.
 * Two marks divide the list: rows below firstUnsavedRow are saved, rows below m_delivered need no
 * more sending. With a shared server a desk call delivers the backlog, asks the server, then
 * copies its claim into the list.
 */
#include "records/WinnersDatabase.h"

#include "components/TableStore.h"
#include "formats/IniFile.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/LocalWinnersBackend.h"
#include "records/SharedDatabaseUri.h"
#include "records/SharedWinnersBackend.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"

#include <QDir>
#include <QSysInfo>
#include <QTimer>

namespace {

// While the shared server is away, rows won meanwhile wait this long before the next try, so a draw is
// never held up by a server that does not answer.
constexpr int kRetryMs = 15000;

} // namespace

QList<TableField> WinnersDatabase::fields()
{
    using T = TableField::Type;
    return {
        {QStringLiteral("手机"), T::Text, 11}, {QStringLiteral("奖类"), T::Text, 6},
        {QStringLiteral("奖名"), T::Text, 16}, {QStringLiteral("领取"), T::Text, 2},
        {QStringLiteral("姓名"), T::Text, 8},  {QStringLiteral("日期"), T::DateTime, 0},
    };
}

QString WinnersDatabase::configuredUri(const QString &settingsFile)
{
    // A variable that is set but is no PostgreSQL URI gives the empty answer at once; the settings
    // file is read only when the variable is missing or blank.
    const QString fromEnvironment = qEnvironmentVariable("PRIZEDRAW_WINNERS_DB").trimmed();
    if (!fromEnvironment.isEmpty())
        return SharedDatabaseUri::isPostgres(fromEnvironment) ? fromEnvironment : QString();
    const QString saved = IniFile::read(settingsFile, settingsSection(), settingsKey()).trimmed();
    return SharedDatabaseUri::isPostgres(saved) ? saved : QString();
}

QString WinnersDatabase::defaultStation()
{
    const QString named = qEnvironmentVariable("PRIZEDRAW_STATION").trimmed();
    return named.isEmpty() ? QSysInfo::machineHostName() : named;
}

std::shared_ptr<WinnersBackend> WinnersDatabase::backendFor(const QString &uri, const QString &runDirectory,
                                                            const QString &station)
{
    if (SharedDatabaseUri::isPostgres(uri))
        return std::make_shared<SharedWinnersBackend>(uri, station);
    return std::make_shared<LocalWinnersBackend>(runDirectory);
}

// The list is held by reference and must outlive this object. A null back end stands for the local
// file in runDirectory, so m_backend is never null and the other methods use it unchecked.
WinnersDatabase::WinnersDatabase(WinnersList &list, const QString &runDirectory,
                                 std::shared_ptr<WinnersBackend> backend, const QString &station, QObject *parent)
    : QObject(parent), m_list(list), m_runDirectory(runDirectory),
      m_backend(backend ? std::move(backend) : std::make_shared<LocalWinnersBackend>(runDirectory)), m_station(station)
{
    m_retry = new QTimer(this);
    // Single shot, because deliverBacklog starts it anew after each failure and stops it after a
    // success. An active timer therefore means that the last delivery failed.
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] { deliverBacklog(); });
    // A row goes to the shared server as it is won, unless the server was just found away.
    connect(&m_list, &WinnersList::rowAppended, this, [this](int index) {
        // Rows of other stations came from the server and are not sent back. A row won while the
        // timer runs is not lost: the next delivery gathers everything from m_delivered to the end
        // of the list.
        if (isShared() && !m_list.row(index).foreign && !m_retry->isActive())
            deliverBacklog();
    });
}

WinnersDatabase::~WinnersDatabase() = default;

void WinnersDatabase::setBackend(std::shared_ptr<WinnersBackend> backend)
{
    m_backend = backend ? std::move(backend) : std::make_shared<LocalWinnersBackend>(m_runDirectory);
    // The new back end is assumed to hold none of the unsaved rows. With 10 rows, 4 of them saved
    // and all 10 delivered to the old server, the mark falls back to 4 and rows 4 to 9 are sent
    // again.
    m_delivered = m_list.firstUnsavedRow();
    m_retry->stop();
    setReachable(true);
    // A failed check starts no timer here; the next row won or the next desk call makes the next
    // attempt.
    if (isShared() && checkConnection())
        deliverBacklog();
}

bool WinnersDatabase::checkConnection()
{
    const bool ok = m_backend->check();
    setReachable(ok);
    return ok;
}

QString WinnersDatabase::stateText(int language) const
{
    const bool english = language == 2;
    if (!isShared())
        return english ? QStringLiteral("Winners are kept in Winrecord.edb on this computer.")
                       : QStringLiteral("中奖记录保存在本机的 Winrecord.edb。");
    const QString name = m_backend->displayName();
    if (m_reachable)
        return english ? QStringLiteral("Connected to %1 as station %2.").arg(name, m_station)
                       : QStringLiteral("已连接 %1（本机站点名：%2）。").arg(name, m_station);
    // Only the first line of the error is shown, which keeps the text to one line.
    const QString reason = m_backend->lastError().section(QLatin1Char('\n'), 0, 0);
    return english ? QStringLiteral("Cannot reach %1: %2").arg(name, reason)
                   : QStringLiteral("无法连接 %1：%2").arg(name, reason);
}

void WinnersDatabase::setReachable(bool reachable)
{
    // The signal marks changes only: a server that fails ten retries in a row is announced once.
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    emit reachabilityChanged(reachable);
}

// Must run while the list is still empty. With rows in it the restoring branch is skipped, and an
// existing journal is cleared even if it holds winners.
void WinnersDatabase::resumeRun()
{
    const QString path = QDir(m_runDirectory).filePath(WinnersJournal::fileName());
    auto journal = std::make_unique<WinnersJournal>(path);
    const WinnersJournal::Contents kept = WinnersJournal::read(path);
    if (!kept.runId.isEmpty() && !kept.rows.isEmpty() && m_list.count() == 0) {
        // A crash after the rows went into the database but before the journal was cleared leaves a
        // journal of a saved run: its run id in the database says so. A database that cannot be asked
        // now is asked again at the close.
        if (m_backend->hasRun(kept.runId).value_or(false)) {
            journal->clear();
        } else {
            m_list.restoreRows(kept.rows, kept.runId);
            journal->resume(kept);
        }
    } else if (kept.exists) {
        // A journal without a whole row holds nothing to bring back.
        journal->clear();
    }
    m_list.attachJournal(std::move(journal));
    // The journal is not asked which rows had already reached the server, so every unsaved row of
    // this station is offered again.
    m_delivered = m_list.firstUnsavedRow();
    if (isShared() && m_list.count() > 0)
        deliverBacklog();
}

bool WinnersDatabase::deliverBacklog()
{
    if (!isShared())
        return true;
    QList<WinnerRow> rows;
    // The later of the two marks wins, so a saved row is not sent even if it was never delivered.
    // With m_delivered 3, five rows saved and eight in the list, only rows 5, 6 and 7 are looked
    // at.
    for (int i = std::max(m_delivered, m_list.firstUnsavedRow()); i < m_list.count(); ++i) {
        if (!m_list.row(i).foreign)
            rows.append(m_list.row(i));
    }
    // Taken before the call, so a row that joined the list during the delivery would not count as
    // delivered. Foreign rows are counted although they are not sent: if row 6 of rows 5 to 7 is
    // foreign, two rows go out and the mark moves to 8.
    const int upTo = m_list.count();
    if (!m_backend->deliver(rows, m_station)) {
        setReachable(false);
        m_retry->start();
        return false;
    }
    m_delivered = upTo;
    m_retry->stop();
    setReachable(true);
    return true;
}

bool WinnersDatabase::saveWinnersAtExit(QWidget *parent)
{
    QList<RunRecord> records;
    const QDateTime midnight = Clock::today().startOfDay();
    for (int i = m_list.firstUnsavedRow(); i < m_list.count(); ++i) {
        const WinnerRow &r = m_list.row(i);
        if (r.foreign)
            continue;
        // Rows brought back from a run that ended without a save keep the day they were won.
        records.append({r, r.restored && r.wonAt.isValid() ? r.wonAt.date().startOfDay() : midnight, i < m_delivered});
    }
    // Nothing of this station is left to save. If foreign rows remain, they are marked as saved
    // without touching the database, as their own station saves them.
    if (records.isEmpty()) {
        if (m_list.firstUnsavedRow() < m_list.count())
            m_list.markRunSaved();
        return true;
    }
    const QString title = QStringLiteral("错误");
    // Every failure leaves the list unmarked, so the same rows are gathered again by a later call.
    // Only Unreachable changes the connection state; the other two failures leave it as it was.
    switch (m_backend->saveRun(records, m_list.runId())) {
    case WinnersBackend::SaveResult::Saved:
        m_list.markRunSaved();
        m_delivered = m_list.count();
        setReachable(true);
        return true;
    case WinnersBackend::SaveResult::CannotCreate:
        Dialogs::message(parent, QStringLiteral("创建中奖记录数据库“Winrecord.edb”失败！"), title, MessageIcon::Error);
        return false;
    case WinnersBackend::SaveResult::CannotOpen:
        if (!isShared()) {
            Dialogs::message(parent, QStringLiteral("无法打开中奖记录数据库“Winrecord.edb”！"), title,
                             MessageIcon::Error);
        } else {
            Dialogs::message(parent,
                             QStringLiteral("中奖记录未能写入共享中奖数据库（%1）：\n%2")
                                 .arg(m_backend->displayName(), m_backend->lastError()),
                             title, MessageIcon::Error);
        }
        return false;
    case WinnersBackend::SaveResult::Unreachable:
        setReachable(false);
        Dialogs::message(parent,
                         QStringLiteral("无法连接共享中奖数据库（%1），中奖记录未能保存。\n%2")
                             .arg(m_backend->displayName(), m_backend->lastError()),
                         title, MessageIcon::Error);
        return false;
    }
    return false;
}

QString WinnersDatabase::leaveQuestion() const
{
    if (!isShared())
        return QStringLiteral("中奖记录未能保存到“Winrecord.edb”。\n"
                              "本次的中奖记录保留在“Winrecord.journal”中，下次启动时会恢复。仍要退出吗？");
    return QStringLiteral("中奖记录未能保存到共享中奖数据库（%1）。\n"
                          "本次的中奖记录保留在“Winrecord.journal”中，下次启动连接成功时会补传。仍要退出吗？")
        .arg(m_backend->displayName());
}

// Calls setClaim only when the server's state differs, so repeated look-ups of an unchanged winner
// do not touch the list.
void WinnersDatabase::takeServerClaim(int index, const WinnerRow &server)
{
    const WinnerRow &mine = m_list.row(index);
    if (mine.claimed != server.claimed || mine.claimant != server.claimant)
        m_list.setClaim(index, server.claimed, server.claimant);
}

DeskAnswer WinnersDatabase::lookUp(const QString &number, int *index)
{
    *index = -1;
    if (!isShared()) {
        // If a number won more than once, the first row in list order is the answer.
        for (int i = 0; i < m_list.count(); ++i) {
            if (m_list.row(i).number.compare(number, Qt::CaseInsensitive) == 0) {
                *index = i;
                return {DeskAnswer::Found, m_list.row(i)};
            }
        }
        return {};
    }
    // Rows of this station that the server does not have yet go first, so the look-up sees them too.
    if (!deliverBacklog())
        return {DeskAnswer::Unreachable, {}};
    const DeskAnswer answer = m_backend->lookUp(number, Clock::today());
    setReachable(answer.kind != DeskAnswer::Unreachable);
    if (answer.kind != DeskAnswer::Found)
        return answer;
    // The row is matched by run id and row within the run, not by number, so a second look-up
    // updates the row added by the first instead of adding it again, and two wins of one number
    // stay apart.
    int i = m_list.indexOfKey(answer.row.runId, answer.row.runRow);
    if (i < 0)
        i = m_list.appendForeignRow(answer.row);
    else
        takeServerClaim(i, answer.row);
    *index = i;
    return answer;
}

DeskAnswer WinnersDatabase::activate(int index)
{
    if (index < 0 || index >= m_list.count())
        return {};
    if (!isShared()) {
        const WinnerRow &row = m_list.row(index);
        // Only the exact text "否" means unclaimed; any other text, even an empty one, counts as
        // claimed.
        return {row.claimed != QStringLiteral("否") ? DeskAnswer::AlreadyClaimed : DeskAnswer::Found, row};
    }
    if (!deliverBacklog())
        return {DeskAnswer::Unreachable, m_list.row(index)};
    DeskAnswer answer = m_backend->currentState(m_list.row(index));
    setReachable(answer.kind != DeskAnswer::Unreachable);
    if (answer.kind != DeskAnswer::Found)
        return answer;
    // The list takes the server's claim before the kind is changed, so the desk's list shows the
    // claimant even when the answer is AlreadyClaimed.
    takeServerClaim(index, answer.row);
    if (answer.row.claimed != QStringLiteral("否"))
        answer.kind = DeskAnswer::AlreadyClaimed;
    return answer;
}

DeskAnswer WinnersDatabase::claim(int index, const QString &claimant)
{
    if (index < 0 || index >= m_list.count())
        return {};
    if (!isShared()) {
        m_list.setClaim(index, QStringLiteral("是"), claimant);
        return {DeskAnswer::Claimed, m_list.row(index)};
    }
    if (!deliverBacklog())
        return {DeskAnswer::Unreachable, m_list.row(index)};
    const DeskAnswer answer = m_backend->claim(m_list.row(index), claimant);
    setReachable(answer.kind != DeskAnswer::Unreachable);
    // AlreadyClaimed updates the list too: when another station was first, its claimant is shown
    // here and not the one just typed.
    if (answer.kind == DeskAnswer::Claimed || answer.kind == DeskAnswer::AlreadyClaimed)
        takeServerClaim(index, answer.row);
    return answer;
}

void WinnersDatabase::resumeRun(WinnersList &list, const QString &runDirectory)
{
    // The temporary object lives for this one statement. The journal stays attached, because its
    // ownership has moved into the list; the lost m_delivered matters only for a shared server.
    WinnersDatabase(list, runDirectory, nullptr).resumeRun();
}

bool WinnersDatabase::saveWinnersAtExit(QWidget *parent, WinnersList &list, const QString &runDirectory)
{
    return WinnersDatabase(list, runDirectory, nullptr).saveWinnersAtExit(parent);
}
