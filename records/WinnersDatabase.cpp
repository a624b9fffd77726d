/*
 * Keeps the list of winners in step with the database behind it, either a local file or a shared
 * PostgreSQL server. With the local file, questions and claims are settled on the list at once and
 * the rows are written at close. With a shared server, jobs go to a worker with copies of the
 * rows, and their callbacks update the list, the delivery mark and the reachability state. A desk
 * question carries the undelivered rows with it and is answered within a deadline, while the real
 * answer is still applied when it comes. A generation number, raised with each change of back end,
 * makes callbacks of the previous one do nothing.
 */
#include "records/WinnersDatabase.h"

#include "components/TableStore.h"
#include "formats/IniFile.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/LocalWinnersBackend.h"
#include "records/SharedDatabaseUri.h"
#include "records/SharedWinnersBackend.h"
#include "records/SharedWinnersWorker.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"

#include <QDir>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>

namespace {

// While the shared server is away, rows won meanwhile wait this long before the next try, so a draw is
// never held up by a server that does not answer.
constexpr int kRetryMs = 5000;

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
    const QString fromEnvironment = qEnvironmentVariable("PRIZEDRAW_WINNERS_DB").trimmed();
    // A non-empty environment value decides alone: when it is not a PostgreSQL address the result
    // is empty, meaning the local file, and the saved setting is not consulted.
    if (!fromEnvironment.isEmpty())
        return SharedDatabaseUri::isPostgres(fromEnvironment) ? fromEnvironment : QString();
    const QString saved = IniFile::read(settingsFile, settingsSection(), settingsKey()).trimmed();
    return SharedDatabaseUri::isPostgres(saved) ? saved : QString();
}

QString WinnersDatabase::defaultStation()
{
    // A value of only blanks counts as unset because of the trim, so the machine's host name is
    // used then too.
    const QString named = qEnvironmentVariable("PRIZEDRAW_STATION").trimmed();
    return named.isEmpty() ? QSysInfo::machineHostName() : named;
}

std::shared_ptr<WinnersBackend> WinnersDatabase::backendFor(const QString &uri, const QString &runDirectory,
                                                            const QString &station)
{
    // Whatever is not a PostgreSQL address, an empty string included, selects the local file, so
    // this agrees with the empty result of configuredUri(). The station name matters to the shared
    // back end only.
    if (SharedDatabaseUri::isPostgres(uri))
        return std::make_shared<SharedWinnersBackend>(uri, station);
    return std::make_shared<LocalWinnersBackend>(runDirectory);
}

// What a job on the worker tells the GUI thread besides its result: the back end's state is read there.
struct WinnersDatabase::Outcome
{
    bool reached = true;
    BackendProblem problem = BackendProblem::None;
    QString details;
    // Must run on the worker directly after the call it describes, since lastProblem() and
    // lastError() speak of the back end's last operation. For example, a failure with Failed gives
    // reached = true and keeps the problem, while one with NoAnswer gives reached = false.
    static Outcome of(const WinnersBackend &backend, bool ok)
    {
        Outcome o;
        o.problem = ok ? BackendProblem::None : backend.lastProblem();
        // A statement the server refused, or a busy row, says nothing about the connection.
        o.reached = ok || o.problem == BackendProblem::Busy || o.problem == BackendProblem::Failed;
        o.details = ok ? QString() : backend.lastError();
        return o;
    }
};

struct WinnersDatabase::DeskReply
{
    DeskAnswer answer;
    bool delivered = false; // the backlog sent with the question went in
    Outcome outcome;
};

namespace {

// The back end's failure as the desk's answer.
DeskAnswer::Kind failureKind(BackendProblem problem)
{
    // Only a busy row and a missed deadline have answers of their own. The rest, a refused
    // statement (Failed) included, reaches the desk as Unreachable, although Outcome counts Failed
    // as reached.
    switch (problem) {
    case BackendProblem::Busy: return DeskAnswer::Busy;
    case BackendProblem::NoAnswer: return DeskAnswer::NoAnswer;
    default: return DeskAnswer::Unreachable;
    }
}

QString claimKey(const WinnerRow &row)
{
    // Identifies a winner by its run and its row in that run rather than by list index: run "A",
    // row 3 gives "A/3".
    return row.runId + QLatin1Char('/') + QString::number(row.runRow);
}

// How long the close waits for the shared server before it reports a failure. It ends the waiting
// only; the save already posted to the worker goes on.
constexpr int kSaveDeadlineMs = 15000;

} // namespace

// Without a back end the local file in runDirectory is used, so m_backend is never null after
// construction.
WinnersDatabase::WinnersDatabase(WinnersList &list, const QString &runDirectory,
                                 std::shared_ptr<WinnersBackend> backend, const QString &station, QObject *parent)
    : QObject(parent), m_list(list), m_runDirectory(runDirectory),
      m_backend(backend ? std::move(backend) : std::make_shared<LocalWinnersBackend>(runDirectory)), m_station(station)
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    // The timer is started by a failed delivery or a failed forfeit mark. deliverBacklog() serves
    // both, since it goes on to the forfeits when no row is waiting.
    connect(m_retry, &QTimer::timeout, this, [this] { deliverBacklog(); });
    // A row goes to the shared server as it is won, unless the server was just found away.
    connect(&m_list, &WinnersList::rowAppended, this, [this](int index) {
        // Foreign rows came from the server through lookUp() and belong to another station's run,
        // so they are not sent back.
        if (!isShared() || m_list.row(index).foreign)
            return;
        // An active timer means the last try failed: the row then waits for the timer instead of
        // starting another attempt. The signal below goes out either way, because waitingCount()
        // has changed.
        if (!m_retry->isActive())
            deliverBacklog();
        emit stateChanged();
    });
    // A forfeit at a draw marks the row on the shared server too, so other stations' desks do not hand it out.
    connect(&m_list, &WinnersList::forfeitChanged, this, [this](int index) {
        if (!isShared() || m_list.row(index).foreign)
            return;
        // A set of indexes, not of states: a forfeit made and undone before sending leaves one
        // entry, and sendForfeits() reads the state that holds when it runs.
        m_forfeitBacklog.insert(index);
        sendForfeits();
    });
    startWorker();
}

WinnersDatabase::~WinnersDatabase() = default;

void WinnersDatabase::sendForfeits()
{
    if (!isShared() || m_forfeitBacklog.isEmpty())
        return;
    // The rows are copied here because the job runs on the worker, which must not touch the list.
    QList<std::pair<WinnerRow, bool>> marks;
    for (const int index : std::as_const(m_forfeitBacklog))
        marks.append({m_list.row(index), m_list.isForfeited(index)});
    // The set is emptied before posting so that forfeits made while these are under way collect
    // separately. On failure the ones sent are united with them again, and an index in both stays
    // a single entry.
    const QSet<int> sent = m_forfeitBacklog;
    m_forfeitBacklog.clear();
    const int generation = m_generation;
    m_worker->post<Outcome>(
        [marks](WinnersBackend &backend) {
            bool ok = true;
            // setForfeited() stands left of the && so that it is called for every mark; the other
            // way round, the first failure would skip the rest.
            for (const auto &[row, forfeited] : marks)
                ok = backend.setForfeited(row, forfeited) && ok;
            return Outcome::of(backend, ok);
        },
        this,
        [this, generation, sent](Outcome outcome) {
            if (generation != m_generation)
                return;
            note(outcome);
            // Tried again with the next delivery that goes through.
            if (outcome.problem != BackendProblem::None) {
                m_forfeitBacklog.unite(sent);
                // When the timer fires, deliverBacklog() runs, and with no rows waiting it comes
                // straight back to sendForfeits().
                m_retry->start();
            }
        });
}

void WinnersDatabase::startWorker()
{
    // Callbacks compare the number they captured with this one. Raising it first makes any answer
    // still on its way from the old worker count as outdated.
    ++m_generation;
    // The callback that would clear this flag is ignored once the generation has changed, so
    // without the reset no delivery to the new back end could start.
    m_delivering = false;
    // The old worker goes before a new one is made. With a local back end m_worker stays null,
    // which is why isShared() is checked before each post.
    m_worker.reset();
    if (m_backend->isShared())
        m_worker = std::make_unique<SharedWinnersWorker>(m_backend);
}

void WinnersDatabase::setRetryInterval(int ms)
{
    m_retry->setInterval(ms);
}

void WinnersDatabase::setBackend(std::shared_ptr<WinnersBackend> backend)
{
    m_backend = backend ? std::move(backend) : std::make_shared<LocalWinnersBackend>(m_runDirectory);
    startWorker();
    // What the old back end received says nothing about the new one, so the mark returns to the
    // first unsaved row. With rows 4 to 9 unsaved and the mark at 8, rows 4 to 7 are sent again,
    // to the new server.
    m_delivered = m_list.firstUnsavedRow();
    m_retry->stop();
    m_problem = BackendProblem::None;
    m_details.clear();
    // The new back end is taken as reachable until the check posted below reports otherwise.
    setReachable(true);
    if (isShared()) {
        // The check is needed besides the delivery, because deliverBacklog() posts no question
        // about the connection when nothing is waiting.
        checkConnection();
        deliverBacklog();
    }
    emit stateChanged();
}

void WinnersDatabase::checkConnection()
{
    if (!isShared())
        return;
    const int generation = m_generation;
    m_worker->post<Outcome>([](WinnersBackend &backend) { return Outcome::of(backend, backend.check()); }, this,
                            [this, generation](Outcome outcome) {
                                if (generation == m_generation)
                                    note(outcome);
                            });
}

QString WinnersDatabase::problemText(BackendProblem problem, int language)
{
    // Language 2 is English; every other value gives the Chinese text.
    const bool english = language == 2;
    switch (problem) {
    case BackendProblem::None: return QString();
    case BackendProblem::NoAnswer:
        return english ? QStringLiteral("Cannot reach the shared winners database (the server does not answer)")
                       : QStringLiteral("无法连接共享中奖数据库（服务器没有响应）");
    case BackendProblem::Refused:
        return english ? QStringLiteral("Cannot reach the shared winners database (the server refuses connections)")
                       : QStringLiteral("无法连接共享中奖数据库（服务器拒绝连接）");
    case BackendProblem::UnknownHost:
        return english ? QStringLiteral("Cannot reach the shared winners database (the server's name is unknown)")
                       : QStringLiteral("无法连接共享中奖数据库（找不到服务器）");
    case BackendProblem::LoginRefused:
        return english ? QStringLiteral("Cannot reach the shared winners database (the login was refused)")
                       : QStringLiteral("无法连接共享中奖数据库（用户名或密码不被接受）");
    case BackendProblem::Certificate:
        return english ? QStringLiteral("Cannot reach the shared winners database (its certificate cannot be checked)")
                       : QStringLiteral("无法连接共享中奖数据库（无法验证服务器证书）");
    case BackendProblem::ConnectionLost:
        return english ? QStringLiteral("Cannot reach the shared winners database (the connection was lost)")
                       : QStringLiteral("无法连接共享中奖数据库（连接中断）");
    case BackendProblem::Busy:
        return english ? QStringLiteral("The shared winners database is busy (another station holds this winner)")
                       : QStringLiteral("共享中奖数据库正忙（另一台电脑正在处理这位中奖者）");
    case BackendProblem::Failed:
        return english ? QStringLiteral("The shared winners database refused the request")
                       : QStringLiteral("共享中奖数据库拒绝了这项操作");
    // Leaves the switch for the general wording below. Without a default label, compilers can warn
    // when a new BackendProblem has no case here.
    case BackendProblem::CannotConnect: break;
    }
    return english ? QStringLiteral("Cannot reach the shared winners database (the connection failed)")
                   : QStringLiteral("无法连接共享中奖数据库（连接失败）");
}

QString WinnersDatabase::problemText(int language) const
{
    // The server can be marked away while no problem is recorded; the general connection failure
    // then stands in, so the text is not empty.
    return problemText(m_problem == BackendProblem::None && !m_reachable ? BackendProblem::CannotConnect : m_problem,
                       language);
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
    // One line of the settings box: in English the short form, the reason in its own words.
    if (english) {
        const QString full = problemText(2);
        const qsizetype open = full.indexOf(QLatin1Char('('));
        // Keeps the words between the brackets: "Cannot reach the shared winners database (the
        // connection was lost)" becomes "Not connected: the connection was lost." The chopped(1)
        // removes the closing bracket. A text without brackets is used whole.
        return open < 0 ? full + QLatin1Char('.')
                        : QStringLiteral("Not connected: ") + full.mid(open + 1).chopped(1) + QLatin1Char('.');
    }
    return problemText(language) + QStringLiteral("。");
}

int WinnersDatabase::waitingCount() const
{
    if (!isShared())
        return 0;
    int n = 0;
    // The larger of the two marks is the start, as rows before either need no delivery. With 3
    // delivered, first unsaved row 5 and 8 rows in all, rows 5, 6 and 7 are looked at and the
    // foreign ones left out.
    for (int i = std::max(m_delivered, m_list.firstUnsavedRow()); i < m_list.count(); ++i)
        n += m_list.row(i).foreign ? 0 : 1;
    return n;
}

void WinnersDatabase::setReachable(bool reachable)
{
    // Both signals go out on a change only, so repeated failures during an outage do not announce
    // it again.
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    emit reachabilityChanged(reachable);
    emit stateChanged();
}

void WinnersDatabase::note(const Outcome &outcome)
{
    if (outcome.reached) {
        // A busy row concerns one winner, so it leaves the recorded problem as it was. A refused
        // statement is recorded, although the server still counts as reached.
        m_problem = outcome.problem == BackendProblem::Busy ? m_problem : outcome.problem;
        if (outcome.problem == BackendProblem::None)
            m_details.clear();
    } else {
        m_problem = outcome.problem;
        m_details = outcome.details;
    }
    setReachable(outcome.reached);
}

QList<WinnerRow> WinnersDatabase::backlog(int *upTo) const
{
    // upTo is an end position in the list, not a number of rows, so that the delivery mark can
    // also pass foreign rows. With the mark at 4, 7 rows in all and row 5 foreign, rows 4 and 6
    // are returned and upTo is 7.
    QList<WinnerRow> rows;
    for (int i = std::max(m_delivered, m_list.firstUnsavedRow()); i < m_list.count(); ++i) {
        if (!m_list.row(i).foreign)
            rows.append(m_list.row(i));
    }
    *upTo = m_list.count();
    return rows;
}

void WinnersDatabase::resumeRun()
{
    const QString path = QDir(m_runDirectory).filePath(WinnersJournal::fileName());
    auto journal = std::make_unique<WinnersJournal>(path);
    const WinnersJournal::Contents kept = WinnersJournal::read(path);
    bool askLater = false;
    if (!kept.runId.isEmpty() && !kept.rows.isEmpty() && m_list.count() == 0) {
        // A crash after the rows went into the database but before the journal was cleared leaves a
        // journal of a saved run: its run id in the database says so. A database that cannot be asked
        // now is asked again at the close. A shared server is asked in the background: its rows come
        // back meanwhile (delivering them again changes nothing there, and a save of a run the server
        // has writes nothing twice).
        if (isShared()) {
            m_list.restoreRows(kept.rows, kept.runId);
            journal->resume(kept);
            askLater = true;
        } else if (m_backend->hasRun(kept.runId).value_or(false)) {
            // Reached only when the database clearly says that it has the run. An empty answer,
            // from a database that cannot be asked, becomes false and the rows are restored
            // instead, so none are lost.
            journal->clear();
        } else {
            m_list.restoreRows(kept.rows, kept.runId);
            journal->resume(kept);
        }
    } else if (kept.exists) {
        // A journal without a whole row holds nothing to bring back.
        journal->clear();
    }
    // The list owns the journal from here on.
    m_list.attachJournal(std::move(journal));
    m_delivered = m_list.firstUnsavedRow();
    if (!isShared())
        return;
    if (askLater) {
        // The count and the run id are kept to recognise a list that changed before the answer
        // came. If 5 rows were restored and a sixth has been won since, marking the run saved
        // would cover a row the database has not confirmed.
        const int generation = m_generation, restored = m_list.count();
        const QString runId = kept.runId;
        m_worker->post<std::optional<bool>>([runId](WinnersBackend &backend) { return backend.hasRun(runId); }, this,
                                            [this, generation, restored, runId](std::optional<bool> saved) {
                                                // Only while nothing was won since: the rows of the run are then all
                                                // saved.
                                                if (generation == m_generation && saved.value_or(false) &&
                                                    m_list.count() == restored && m_list.runId() == runId) {
                                                    m_list.markRunSaved();
                                                    m_delivered = m_list.count();
                                                    emit stateChanged();
                                                }
                                            });
    }
    // One or the other contacts the server at start, so the connection state is known even with an
    // empty list.
    if (m_list.count() > 0)
        deliverBacklog();
    else
        checkConnection();
}

void WinnersDatabase::deliverBacklog()
{
    // One delivery at a time. Rows won meanwhile need no request of their own, because the
    // callback calls this method again on success.
    if (!isShared() || m_delivering)
        return;
    int upTo = 0;
    QList<WinnerRow> rows = backlog(&upTo);
    // This ends the chain of calls from the success callback, and it is the way by which a retry
    // with only forfeits waiting sends them.
    if (rows.isEmpty()) {
        sendForfeits();
        return;
    }
    m_delivering = true;
    const int generation = m_generation;
    const QString station = m_station;
    m_worker->post<Outcome>(
        [rows, station](WinnersBackend &backend) { return Outcome::of(backend, backend.deliver(rows, station)); }, this,
        [this, generation, upTo](Outcome outcome) {
            if (generation != m_generation)
                return;
            m_delivering = false;
            note(outcome);
            if (outcome.problem == BackendProblem::None) {
                // The mark only moves forward. A desk question may have delivered rows in the
                // meantime: if it moved the mark to 6, a delivery that ends at 5 must not take it
                // back.
                m_delivered = std::max(m_delivered, upTo);
                m_retry->stop();
                sendForfeits();
                // Rows won while this went out follow at once.
                deliverBacklog();
            } else {
                // m_delivered is unchanged here, so the next try sends the same rows again
                // together with any won since. deliver() leaves rows already there as they are.
                m_retry->start();
            }
            emit stateChanged();
        });
}

void WinnersDatabase::ask(std::function<DeskReply(WinnersBackend &)> job, QObject *context, int upTo,
                          std::function<void(const DeskReply &, bool late)> answered)
{
    // The desk is told within the deadline; the worker's answer, whenever it comes, is applied.
    auto settled = std::make_shared<bool>(false);
    // The timer and the worker's callback share the settled flag; whichever comes first sets it,
    // and the desk gets one answer to its question.
    const int generation = m_generation;
    QPointer<QObject> target(context);
    // With context as the timer's context object, the timer does not fire once the asking window
    // is destroyed.
    QTimer::singleShot(m_deskDeadlineMs, context, [settled, answered] {
        if (*settled)
            return;
        *settled = true;
        DeskReply reply;
        reply.answer.kind = DeskAnswer::NoAnswer;
        // This outcome is not passed to note(), so a missed desk deadline alone does not mark the
        // server as away; the worker's own answer decides that.
        reply.outcome.reached = false;
        reply.outcome.problem = BackendProblem::NoAnswer;
        answered(reply, false);
    });
    // The callback is tied to this object rather than to context, so the delivery mark and the
    // connection state are updated even when the asking window has closed.
    m_worker->post<DeskReply>(std::move(job), this,
                              [this, generation, upTo, settled, answered, target](DeskReply reply) {
                                  if (generation != m_generation)
                                      return;
                                  // The backlog can have gone in although the question itself
                                  // failed, so the mark moves independently of the answer.
                                  if (reply.delivered) {
                                      m_delivered = std::max(m_delivered, upTo);
                                      emit stateChanged();
                                  }
                                  note(reply.outcome);
                                  const bool late = *settled;
                                  *settled = true;
                                  // An answer within the deadline is passed on only while the
                                  // asker exists. A late one is passed on regardless, and the
                                  // callers below then update the list without calling done().
                                  if (target || late)
                                      answered(reply, late);
                              });
}

namespace {

// The backlog first, so the server's answer sees this station's own rows too.
bool sendFirst(WinnersBackend &backend, const QList<WinnerRow> &rows, const QString &station, DeskAnswer *failed)
{
    // With nothing waiting no request is made. On failure the desk's question is not asked at all,
    // and the kind tells why.
    if (rows.isEmpty() || backend.deliver(rows, station))
        return true;
    failed->kind = failureKind(backend.lastProblem());
    return false;
}

} // namespace

void WinnersDatabase::lookUp(const QString &number, QObject *context, std::function<void(const DeskAnswer &, int)> done)
{
    if (!isShared()) {
        for (int i = 0; i < m_list.count(); ++i) {
            // The local list is searched from the start regardless of case, so the first row with
            // the number wins. done() is called before lookUp() returns, unlike on a shared
            // server.
            if (m_list.row(i).number.compare(number, Qt::CaseInsensitive) == 0) {
                done({DeskAnswer::Found, m_list.row(i)}, i);
                return;
            }
        }
        // A default DeskAnswer has the kind NotFound; the index -1 says that no row goes with it.
        done({}, -1);
        return;
    }
    int upTo = 0;
    const QList<WinnerRow> rows = backlog(&upTo);
    const QString station = m_station;
    const QDate today = Clock::today();
    ask(
        [rows, station, number, today](WinnersBackend &backend) {
            DeskReply reply;
            if (!sendFirst(backend, rows, station, &reply.answer)) {
                reply.outcome = Outcome::of(backend, false);
                return reply;
            }
            reply.delivered = true;
            reply.answer = backend.lookUp(number, today);
            // Only Unreachable is refined by the back end's problem: a lookup that ran out of time
            // becomes NoAnswer, a locked row Busy. NotFound is a proper answer and counts as
            // success for the connection state.
            const bool failed = reply.answer.kind == DeskAnswer::Unreachable;
            if (failed)
                reply.answer.kind = failureKind(backend.lastProblem());
            reply.outcome = Outcome::of(backend, !failed);
            return reply;
        },
        context, upTo,
        [this, done](const DeskReply &reply, bool late) {
            int index = -1;
            if (reply.answer.kind == DeskAnswer::Found) {
                // The winner may be one of this station's own rows; then its claim is refreshed
                // instead of a second copy being added. Otherwise it is appended as foreign, which
                // gives it an index that activate() and claim() can work with. A late answer does
                // this too.
                index = m_list.indexOfKey(reply.answer.row.runId, reply.answer.row.runRow);
                if (index < 0)
                    index = m_list.appendForeignRow(reply.answer.row);
                else
                    takeServerClaim(index, reply.answer.row);
            }
            if (!late)
                done(reply.answer, index);
        });
}

void WinnersDatabase::activate(int index, QObject *context, DeskDone done)
{
    // Here too the default answer means NotFound.
    if (index < 0 || index >= m_list.count()) {
        done({});
        return;
    }
    if (!isShared()) {
        const WinnerRow &row = m_list.row(index);
        // Whatever is not 否 counts as taken, so a row that carries another mark is refused as
        // well, not only one claimed with 是.
        done({row.claimed != QStringLiteral("否") ? DeskAnswer::AlreadyClaimed : DeskAnswer::Found, row});
        return;
    }
    int upTo = 0;
    const QList<WinnerRow> rows = backlog(&upTo);
    const QString station = m_station;
    // A copy, since the job runs on the worker while the list may change on the GUI thread.
    const WinnerRow row = m_list.row(index);
    ask(
        [rows, station, row](WinnersBackend &backend) {
            DeskReply reply;
            // Filled in beforehand so that a failed delivery still returns the row that was asked
            // about.
            reply.answer.row = row;
            if (!sendFirst(backend, rows, station, &reply.answer)) {
                reply.outcome = Outcome::of(backend, false);
                return reply;
            }
            reply.delivered = true;
            reply.answer = backend.currentState(row);
            const bool failed = reply.answer.kind == DeskAnswer::Unreachable;
            if (failed)
                reply.answer.kind = failureKind(backend.lastProblem());
            reply.outcome = Outcome::of(backend, !failed);
            return reply;
        },
        context, upTo,
        [this, index, done](const DeskReply &reply, bool late) {
            DeskAnswer answer = reply.answer;
            // The index was taken before the wait, so it is checked again against the list as it
            // is now.
            if (answer.kind == DeskAnswer::Found && index < m_list.count()) {
                takeServerClaim(index, answer.row);
                // The back end reports Found with the claim as it stands; this turns it into
                // AlreadyClaimed by the same rule as in the local case.
                if (answer.row.claimed != QStringLiteral("否"))
                    answer.kind = DeskAnswer::AlreadyClaimed;
            }
            if (!late)
                done(answer);
        });
}

void WinnersDatabase::claim(int index, const QString &claimant, QObject *context, DeskDone done)
{
    if (index < 0 || index >= m_list.count()) {
        done({});
        return;
    }
    if (!isShared()) {
        // For the local file the claim lives in the list until the row is written at close.
        m_list.setClaim(index, QStringLiteral("是"), claimant);
        done({DeskAnswer::Claimed, m_list.row(index)});
        return;
    }
    int upTo = 0;
    const QList<WinnerRow> rows = backlog(&upTo);
    const QString station = m_station;
    const WinnerRow row = m_list.row(index);
    const QString key = claimKey(row);
    ask(
        [rows, station, row, claimant](WinnersBackend &backend) {
            DeskReply reply;
            reply.answer.row = row;
            if (!sendFirst(backend, rows, station, &reply.answer)) {
                reply.outcome = Outcome::of(backend, false);
                return reply;
            }
            reply.delivered = true;
            // The back end's conditional update decides between desks that claim at once. The list
            // is not touched until its answer is back on the GUI thread.
            reply.answer = backend.claim(row, claimant);
            const bool failed = reply.answer.kind == DeskAnswer::Unreachable;
            if (failed)
                reply.answer.kind = failureKind(backend.lastProblem());
            reply.outcome = Outcome::of(backend, !failed);
            return reply;
        },
        context, upTo,
        [this, index, key, claimant, done](const DeskReply &reply, bool late) {
            // Example: a claim for "X" gets no answer in time but was recorded. The desk tries
            // again, the server says AlreadyClaimed by "X", and the name noted under this key
            // matches, so the desk hears Claimed.
            DeskAnswer answer = reply.answer;
            // The answer to an earlier claim of this desk that never came: the row claimed in the same
            // name is that claim, so the prize counts as claimed once, here.
            if (answer.kind == DeskAnswer::AlreadyClaimed && m_unconfirmedClaims.value(key) == claimant &&
                answer.row.claimant == claimant)
                answer.kind = DeskAnswer::Claimed;
            // Both kinds settle the matter: the note of the unconfirmed claim goes, and the list
            // takes over the claim the server holds.
            if (answer.kind == DeskAnswer::Claimed || answer.kind == DeskAnswer::AlreadyClaimed) {
                m_unconfirmedClaims.remove(key);
                if (index < m_list.count())
                    takeServerClaim(index, answer.row);
            } else if (answer.kind == DeskAnswer::NoAnswer || late) {
                // Sent, and the server may have it: what it holds is asked at the next question.
                m_unconfirmedClaims.insert(key, claimant);
            }
            // When late, done() has already been called with NoAnswer, so the result goes out as a
            // signal instead. It is false for a late failure as well as for a prize someone else
            // collected.
            if (late)
                emit claimSettledLate(index, answer.kind == DeskAnswer::Claimed);
            else
                done(answer);
        });
    // Until an answer comes, the claim may be on the server.
    m_unconfirmedClaims.insert(key, claimant);
}

void WinnersDatabase::takeServerClaim(int index, const WinnerRow &server)
{
    const WinnerRow &mine = m_list.row(index);
    // setClaim() is called only when the claim or the name differs, so an answer that brings
    // nothing new leaves the list alone.
    if (mine.claimed != server.claimed || mine.claimant != server.claimant)
        m_list.setClaim(index, server.claimed, server.claimant);
}

bool WinnersDatabase::saveWinnersAtExit(QWidget *parent)
{
    return saveLocally(parent);
}

void WinnersDatabase::showSaveFailure(QWidget *parent, WinnersBackend::SaveResult result)
{
    const QString title = QStringLiteral("错误");
    const QString details =
        m_details.isEmpty() ? QString() : QStringLiteral("\n\n详情（%1）：%2").arg(m_backend->displayName(), m_details);
    switch (result) {
    case WinnersBackend::SaveResult::Saved: return;
    case WinnersBackend::SaveResult::CannotCreate:
        Dialogs::show(parent, QStringLiteral("创建中奖记录数据库“Winrecord.edb”失败！"), title, MessageIcon::Error);
        return;
    case WinnersBackend::SaveResult::CannotOpen:
        if (!isShared()) {
            Dialogs::show(parent, QStringLiteral("无法打开中奖记录数据库“Winrecord.edb”！"), title, MessageIcon::Error);
        } else {
            Dialogs::show(parent, QStringLiteral("中奖记录未能写入共享中奖数据库。") + details, title,
                          MessageIcon::Error);
        }
        return;
    case WinnersBackend::SaveResult::Unreachable:
        // Language 1 selects the Chinese reason, to match the rest of this message.
        Dialogs::show(parent, problemText(1) + QStringLiteral("，中奖记录未能保存。") + details, title,
                      MessageIcon::Error);
        return;
    }
}

bool WinnersDatabase::saveLocally(QWidget *parent)
{
    QList<RunRecord> records;
    // Rows of the present run get the day of the close, not the day they were won: one won at
    // 23:50 and saved at 00:10 is stamped with the new day. A restored row with a valid time keeps
    // its own day.
    const QDateTime midnight = Clock::today().startOfDay();
    for (int i = m_list.firstUnsavedRow(); i < m_list.count(); ++i) {
        const WinnerRow &r = m_list.row(i);
        if (!r.foreign)
            records.append({r, r.restored && r.wonAt.isValid() ? r.wonAt.date().startOfDay() : midnight, false});
    }
    if (records.isEmpty()) {
        // Only foreign rows are left after the mark, and those are not this run's to save. Marking
        // the run saved keeps them from counting as unsaved.
        if (m_list.firstUnsavedRow() < m_list.count())
            m_list.markRunSaved();
        return true;
    }
    const WinnersBackend::SaveResult result = m_backend->saveRun(records, m_list.runId());
    if (result == WinnersBackend::SaveResult::Saved) {
        m_list.markRunSaved();
        return true;
    }
    // The run is not marked saved, so its rows stay in the list for another try.
    showSaveFailure(parent, result);
    return false;
}

void WinnersDatabase::saveWinnersAtExit(QWidget *parent, std::function<void(bool)> done)
{
    if (!isShared()) {
        done(saveLocally(parent));
        return;
    }
    QList<RunRecord> records;
    const QDateTime midnight = Clock::today().startOfDay();
    // Each record also notes whether its row was delivered, judged by its position: with the mark
    // at 6, row 5 counts as delivered and row 6 does not.
    for (int i = m_list.firstUnsavedRow(); i < m_list.count(); ++i) {
        const WinnerRow &r = m_list.row(i);
        if (r.foreign)
            continue;
        // Rows brought back from a run that ended without a save keep the day they were won.
        records.append({r, r.restored && r.wonAt.isValid() ? r.wonAt.date().startOfDay() : midnight, i < m_delivered});
    }
    if (records.isEmpty()) {
        if (m_list.firstUnsavedRow() < m_list.count())
            m_list.markRunSaved();
        done(true);
        return;
    }
    struct Saved
    {
        WinnersBackend::SaveResult result = WinnersBackend::SaveResult::Unreachable;
        Outcome outcome;
    };
    const QString runId = m_list.runId();
    // The list length at this moment bounds what the save covers; the callback compares it before
    // marking anything.
    const int generation = m_generation, upTo = m_list.count();
    auto settled = std::make_shared<bool>(false);
    QPointer<QWidget> owner(parent);
    // Tied to this object and not to the window, so done() is called even if the window has gone;
    // owner is then null.
    QTimer::singleShot(kSaveDeadlineMs, this, [this, settled, owner, done] {
        if (*settled)
            return;
        *settled = true;
        // Set before setReachable(), whose signals may lead listeners to read the problem text,
        // and before the message, which is built from it.
        m_problem = BackendProblem::NoAnswer;
        setReachable(false);
        showSaveFailure(owner, WinnersBackend::SaveResult::Unreachable);
        done(false);
    });
    m_worker->post<Saved>(
        [records, runId](WinnersBackend &backend) {
            Saved saved;
            saved.result = backend.saveRun(records, runId);
            saved.outcome = Outcome::of(backend, saved.result == WinnersBackend::SaveResult::Saved);
            return saved;
        },
        this,
        [this, generation, upTo, settled, owner, done, runId](Saved saved) {
            // An answer from a replaced back end is dropped before it can settle anything; the
            // deadline timer still reports to the caller.
            if (generation != m_generation)
                return;
            note(saved.outcome);
            const bool ok = saved.result == WinnersBackend::SaveResult::Saved;
            // A save that answered late still counts: the journal goes once the rows are in.
            if (ok && m_list.runId() == runId && m_list.count() == upTo) {
                // Reached only if the list still holds the same run with the same number of rows.
                // A row won during the save was not among the records, and marking the run saved
                // would cover it wrongly.
                m_list.markRunSaved();
                m_delivered = m_list.count();
                emit stateChanged();
            }
            // After the deadline the caller has had its false already; a late success only updates
            // the list and the mark above.
            if (*settled)
                return;
            *settled = true;
            if (!ok)
                showSaveFailure(owner, saved.result);
            done(ok);
        });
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

void WinnersDatabase::resumeRun(WinnersList &list, const QString &runDirectory)
{
    // The null back end selects the local file, so everything finishes before the temporary object
    // is destroyed. The journal outlives it, because the list has taken it over.
    WinnersDatabase(list, runDirectory, nullptr).resumeRun();
}

bool WinnersDatabase::saveWinnersAtExit(QWidget *parent, WinnersList &list, const QString &runDirectory)
{
    // As with the static resumeRun(), the temporary works on the local file only, and the result
    // is known when the call returns.
    return WinnersDatabase(list, runDirectory, nullptr).saveLocally(parent);
}
