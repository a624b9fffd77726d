#include "EventTurns.h"
#include "PgTestDatabase.h"
#include "TestEnv.h"

#include "components/PictureButton.h"
#include "records/PastWinnersWindow.h"
#include "records/RedemptionPage.h"
#include "records/SharedDatabaseUri.h"
#include "records/SharedWinnersBackend.h"
#include "records/SharedWinnersWorker.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"

#include <QLineEdit>
#include <libpq-fe.h>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

namespace {

// One station: its winners list with its journal in a folder of its own, and the shared database.
struct Station
{
    Station(const QString &uri, const QString &name) { start(uri, name); }
    // The console started again in the same folder.
    void restart(const QString &uri) { start(uri, database->station()); }
    int win(const QString &number, const QString &prize = QStringLiteral("电饭煲"))
    {
        return list->appendWinnerRow(number, QStringLiteral("转盘奖"), prize);
    }
    // Until the worker has answered everything posted to it.
    bool idle(int timeoutMs = 20000)
    {
        return turnUntil([this] { return !database->worker() || database->worker()->pending() == 0; }, timeoutMs);
    }
    // The close's save, its answer awaited.
    bool save()
    {
        std::optional<bool> saved;
        database->saveWinnersAtExit(nullptr, [&saved](bool ok) { saved = ok; });
        turnUntil([&saved] { return saved.has_value(); }, 30000);
        return saved.value_or(false);
    }

    QTemporaryDir folder;
    std::unique_ptr<WinnersList> list;
    std::unique_ptr<WinnersDatabase> database;

private:
    void start(const QString &uri, const QString &name)
    {
        database.reset();
        list = std::make_unique<WinnersList>();
        database = std::make_unique<WinnersDatabase>(*list, folder.path(),
                                                     WinnersDatabase::backendFor(uri, folder.path(), name), name);
        database->resumeRun();
        idle();
    }
};

class SharedDatabase : public TestEnv
{
protected:
    void SetUp() override
    {
        if (PgTestDatabase::serverUri().isEmpty())
            GTEST_SKIP() << "PRIZEDRAW_TEST_PG_URI is not set: the test command starts the server";
        Clock::setNow(QDateTime(QDate(2024, 5, 1), QTime(19, 30)));
        db = std::make_unique<PgTestDatabase>();
        ASSERT_TRUE(db->isReady());
    }

    QString count() const { return db->value(QStringLiteral("select count(*) from winrecord")); }

    std::unique_ptr<PgTestDatabase> db;
};

// Answers the desk's look-up of a number through the page, as the operator does it, and waits for the
// answer.
void lookUp(RedemptionPage &page, const QString &number)
{
    page.lookupEdit()->setText(number);
    QTest::keyClick(page.lookupEdit(), Qt::Key_Return);
    turnUntil([&page] { return !page.isAsking(); }, 20000);
}

void claimAs(RedemptionPage &page, const QString &name)
{
    page.findChild<QLineEdit *>(QStringLiteral("领奖人编辑框"))->setText(name);
    QTest::mouseClick(page.findChild<PictureButton *>(QStringLiteral("图形按钮1")), Qt::LeftButton);
    turnUntil([&page] { return !page.isAsking(); }, 20000);
}

} // namespace

// Every answer about a URI is libpq's own reading of it (PQconninfoParse): what is a password, where a host
// ends, what a percent-encoded key means.
TEST(SharedDatabaseUri, PasswordsStayOutOfWhatIsStoredShownOrLogged)
{
    struct Case
    {
        const char *uri, *stored, *described;
        bool password;
    };
    const Case cases[] = {
        {"postgresql://draw:s3cret@db.example:5433/prizes?sslmode=require",
         "postgresql://draw@db.example:5433/prizes?sslmode=require", "draw@db.example:5433/prizes", true},
        {"postgres://draw@db.example/prizes", "postgres://draw@db.example/prizes", "draw@db.example/prizes", false},
        {"postgresql://:onlypw@db.example/prizes", "postgresql://db.example/prizes", "db.example/prizes", true},
        {"postgresql:///prizes?host=/run/postgresql&password=s3cret&sslmode=verify-full",
         "postgresql:///prizes?host=/run/postgresql&sslmode=verify-full", "/run/postgresql/prizes", true},
        // An escaped '@' is the password's; an escaped host is a socket folder.
        {"postgresql://u:p%40ss@%2Frun%2Fpostgresql/prizes", "postgresql://u@/prizes?host=/run/postgresql",
         "u@/run/postgresql/prizes", true},
        {" postgresql://draw:x@h/d ", "postgresql://draw@h/d", "draw@h/d", true},
        {"postgresql://draw@h/d?sslcert=c.crt&sslpassword=keypass&sslmode=verify-full",
         "postgresql://draw@h/d?sslmode=verify-full&sslcert=c.crt", "draw@h/d", true},
        // A percent-encoded key is the key libpq reads.
        {"postgresql://draw@h/d?passw%6Frd=s3cret&sslmode=verify-full", "postgresql://draw@h/d?sslmode=verify-full",
         "draw@h/d", true},
        // Several hosts, each with its port.
        {"postgresql://draw:pw@h1:5432,h2:5433/d?target_session_attrs=read-write",
         "postgresql://draw@h1:5432,h2:5433/d?target_session_attrs=read-write", "draw@h1:5432,h2:5433/d", true},
        // An unescaped '@': libpq ends the password at the first one and takes the rest for the host, which
        // is never shown.
        {"postgresql://draw:p@ss@db.example/prizes", "postgresql://draw@/prizes?host=%2A%2A%2A%40db.example",
         "draw@***@db.example/prizes", true},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(SharedDatabaseUri::isPostgres(c.uri)) << c.uri;
        EXPECT_TRUE(SharedDatabaseUri::parseError(c.uri).isEmpty()) << c.uri;
        EXPECT_EQ(SharedDatabaseUri::withoutPassword(c.uri), QString::fromUtf8(c.stored)) << c.uri;
        EXPECT_EQ(SharedDatabaseUri::describe(c.uri), QString::fromUtf8(c.described)) << c.uri;
        EXPECT_EQ(SharedDatabaseUri::hasPassword(c.uri), c.password) << c.uri;
        EXPECT_FALSE(SharedDatabaseUri::hasPassword(SharedDatabaseUri::withoutPassword(c.uri))) << c.uri;
    }
    EXPECT_TRUE(SharedDatabaseUri::hasUnescapedAt("postgresql://draw:p@ss@db.example/prizes"));
    EXPECT_FALSE(SharedDatabaseUri::hasUnescapedAt("postgresql://draw:p%40ss@db.example/prizes"));
    EXPECT_EQ(SharedDatabaseUri::scrub("FATAL: bad p@ss and s3cret", "postgresql://u:p%40ss@h/d?password=s3cret"),
              "FATAL: bad *** and ***");
    EXPECT_EQ(SharedDatabaseUri::scrub("could not translate host name \"ss@db.example\"",
                                       "postgresql://draw:p@ss@db.example/prizes"),
              "could not translate host name \"***@db.example\"");
    EXPECT_EQ(SharedDatabaseUri::scrub("x s3cret", "postgresql://u@h/d?passw%6Frd=s3cret"), "x ***");
    // libpq's own refusal, said without the secret.
    const QString refused = SharedDatabaseUri::parseError("postgresql://u@h/d?password=s3cret&bogus=1");
    EXPECT_TRUE(refused.contains("bogus")) << refused.toStdString();
    EXPECT_FALSE(refused.contains("s3cret"));
    for (const char *other : {"", "Winrecord.edb", "mysql://u:p@h/d", "/tmp/postgresql://x"})
        EXPECT_FALSE(SharedDatabaseUri::isPostgres(other)) << other;
}

// A password goes only to a server libpq has checked: its certificate against a root (verify-ca,
// verify-full) or channel binding; sslmode=require encrypts, but to whoever answers.
TEST(SharedDatabaseUri, OnlyAVerifiedServerCountsAsAuthenticated)
{
    const std::pair<const char *, bool> cases[] = {
        {"postgresql://draw@db.example/prizes", false},
        {"postgresql://draw@db.example/prizes?sslmode=disable", false},
        {"postgresql://draw@db.example/prizes?sslmode=allow", false},
        {"postgresql://draw@db.example/prizes?sslmode=prefer", false},
        {"postgresql://draw@db.example/prizes?sslmode=require", false},
        {"postgresql://draw@db.example/prizes?sslmode=verify-ca&sslrootcert=ca.crt", true},
        {"postgresql://draw@db.example/prizes?sslmode=verify-full&sslrootcert=ca.crt", true},
        {"postgresql://draw@db.example/prizes?sslmode=require&channel_binding=require", true},
        {"postgresql://draw@db.example,/run/postgresql/prizes?sslmode=require", false},
        {"postgresql:///prizes?host=/run/postgresql", true},
        {"postgresql://draw@/prizes?hostaddr=10.0.0.5", false},
    };
    for (const auto &[uri, authenticated] : cases)
        EXPECT_EQ(SharedDatabaseUri::authenticatesServer(uri), authenticated) << uri;
}

TEST_F(SharedDatabase, TwoStationsShareOneTableAndEachDeskFindsAndClaimsTheOthersWinners)
{
    Station stage(db->uri(), QStringLiteral("舞台"));
    Station exit(db->uri(), QStringLiteral("出口1"));
    // Values that would break a statement they were spliced into go in and out as they are.
    const QString odd = QStringLiteral("'); drop table winrecord; --");
    const QString oddPrize = QStringLiteral("电\"饭\\煲{1,2}");
    stage.win(QStringLiteral("13800000001"));
    stage.win(odd, oddPrize);
    exit.win(QStringLiteral("13900000009"));
    // Delivered as they were won: the other station sees them before anyone closes.
    ASSERT_TRUE(stage.idle() && exit.idle());
    EXPECT_EQ(count(), "3");

    RedemptionPage desk(exit.list.get());
    desk.setDatabase(exit.database.get());
    desk.show();
    lookUp(desk, QStringLiteral("13800000001"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    ASSERT_EQ(exit.list->count(), 2);
    EXPECT_TRUE(exit.list->row(1).foreign);
    EXPECT_EQ(exit.list->row(1).station, QStringLiteral("舞台"));
    ASSERT_TRUE(desk.claimPanel()->isVisible());
    claimAs(desk, QStringLiteral("张三"));
    EXPECT_EQ(exit.list->row(1).claimed, QStringLiteral("是"));
    EXPECT_EQ(db->query("select 领取, 姓名 from winrecord where 手机 = '13800000001'"),
              (QList<QStringList>{{QStringLiteral("是"), QStringLiteral("张三")}}));
    // A look-up always asks the server: the stage's own desk now sees the claim made at the exit.
    RedemptionPage stageDesk(stage.list.get());
    stageDesk.setDatabase(stage.database.get());
    lookUp(stageDesk, QStringLiteral("13800000001"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "该手机号奖品已经领取,领取人姓名\"张三\"");
    EXPECT_EQ(stage.list->row(0).claimant, QStringLiteral("张三"));
    dialogs.clear();

    // At close each station's rows go in once, stamped with the day of the close; the claim made at
    // the other desk stays, and the foreign row is not the exit's to save.
    Clock::setNow(QDateTime(QDate(2024, 5, 2), QTime(0, 10)));
    ASSERT_TRUE(stage.save());
    ASSERT_TRUE(exit.save());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(count(), "3");
    EXPECT_EQ(db->value("select count(*) from winrecord_runs"), "2");
    EXPECT_EQ(
        db->query(
            "select 手机, 奖名, 领取, 姓名, 日期, station from winrecord order by station = '舞台' desc, run_row"),
        (QList<QStringList>{{"13800000001", "电饭煲", "是", "张三", "2024-05-02 00:00:00", "舞台"},
                            {odd, oddPrize, "否", "", "2024-05-02 00:00:00", "舞台"},
                            {"13900000009", "电饭煲", "否", "", "2024-05-02 00:00:00", "出口1"}}));
    EXPECT_FALSE(QFile::exists(QDir(stage.folder.path()).filePath(WinnersJournal::fileName())));
    // Closing again, or a new row after the save, never saves a row twice.
    ASSERT_TRUE(stage.save());
    stage.win(QStringLiteral("13700000007"));
    ASSERT_TRUE(stage.save());
    EXPECT_EQ(count(), "4");
}

TEST_F(SharedDatabase, TwoDesksClaimingOneWinnerAtOnceExactlyOneSucceeds)
{
    Station stage(db->uri(), QStringLiteral("舞台"));
    constexpr int kWinners = 25;
    for (int i = 0; i < kWinners; ++i)
        stage.win(QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(stage.idle());
    ASSERT_EQ(count(), QString::number(kWinners));

    // Two desks on connections of their own claim every winner at the same moment.
    SharedWinnersBackend left(db->uri(), QStringLiteral("出口1")), right(db->uri(), QStringLiteral("出口2"));
    ASSERT_TRUE(left.connect());
    ASSERT_TRUE(right.connect());
    QList<DeskAnswer> leftAnswers, rightAnswers;
    std::atomic<int> ready{0};
    const auto desk = [&](SharedWinnersBackend &backend, const QString &name, QList<DeskAnswer> &answers) {
        for (int i = 0; i < kWinners; ++i) {
            // Both desks start each claim together.
            const int turn = 2 * i + 2;
            ++ready;
            while (ready.load() < turn) {
            }
            answers.append(backend.claim(stage.list->row(i), name));
        }
    };
    std::thread a(desk, std::ref(left), QStringLiteral("左"), std::ref(leftAnswers));
    std::thread b(desk, std::ref(right), QStringLiteral("右"), std::ref(rightAnswers));
    a.join();
    b.join();
    for (int i = 0; i < kWinners; ++i) {
        const DeskAnswer &l = leftAnswers[i], &r = rightAnswers[i];
        EXPECT_EQ((l.kind == DeskAnswer::Claimed) + (r.kind == DeskAnswer::Claimed), 1) << i;
        const DeskAnswer &loser = l.kind == DeskAnswer::Claimed ? r : l;
        const QString winner = l.kind == DeskAnswer::Claimed ? QStringLiteral("左") : QStringLiteral("右");
        EXPECT_EQ(loser.kind, DeskAnswer::AlreadyClaimed) << i;
        EXPECT_EQ(loser.row.claimant, winner) << i;
    }
    EXPECT_EQ(db->value("select count(*) from winrecord where 领取 = '是'"), QString::number(kWinners));

    // At the desk: the panel was opened, another desk claimed meanwhile, the click tells who has it.
    RedemptionPage page(stage.list.get());
    page.setDatabase(stage.database.get());
    page.show();
    const int row = stage.win(QStringLiteral("13912345678"));
    ASSERT_TRUE(stage.idle());
    lookUp(page, QStringLiteral("13912345678"));
    ASSERT_TRUE(page.claimPanel()->isVisible());
    ASSERT_EQ(left.claim(stage.list->row(row), QStringLiteral("李四")).kind, DeskAnswer::Claimed);
    claimAs(page, QStringLiteral("王五"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "该手机号奖品已经领取,领取人姓名\"李四\"");
    EXPECT_EQ(dialogs.messages[0].title, "领取信息重复");
    EXPECT_FALSE(page.claimPanel()->isVisible());
    EXPECT_EQ(stage.list->row(row).claimant, QStringLiteral("李四"));
    EXPECT_EQ(db->value("select 姓名 from winrecord where 手机 = '13912345678'"), QStringLiteral("李四"));
}

TEST_F(SharedDatabase, AServerThatGoesAwayLosesNoWinnerAndGetsEachOnceWhenItIsBack)
{
    PgTestServer server;
    ASSERT_TRUE(server.isReady());
    auto station = std::make_unique<Station>(server.uri(), QStringLiteral("舞台"));
    QSignalSpy reachable(station->database.get(), &WinnersDatabase::reachabilityChanged);
    station->win(QStringLiteral("13800000001"));
    RedemptionPage desk(station->list.get());
    desk.setDatabase(station->database.get());
    desk.show();
    lookUp(desk, QStringLiteral("13800000001"));
    ASSERT_TRUE(desk.claimPanel()->isVisible());
    EXPECT_EQ(PgTestDatabase::valueAt(server.uri(), "select count(*) from winrecord"), "1");

    ASSERT_TRUE(server.pause());
    // A win while it is away: kept in the journal, and the desk says the server cannot be reached.
    station->win(QStringLiteral("13800000002"));
    ASSERT_TRUE(station->idle());
    ASSERT_EQ(reachable.count(), 1);
    EXPECT_FALSE(station->database->isReachable());
    EXPECT_TRUE(desk.statusLine()->isVisible());
    EXPECT_TRUE(desk.statusLine()->text().startsWith(QStringLiteral("无法连接共享中奖数据库")))
        << desk.statusLine()->text().toStdString();

    // A claim is refused, never marked on this screen alone; the panel keeps the name for another try.
    claimAs(desk, QStringLiteral("张三"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法连接共享中奖数据库（")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("本次领奖没有登记")));
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("共享数据库无法连接"));
    EXPECT_TRUE(desk.claimPanel()->isVisible());
    EXPECT_EQ(station->list->row(0).claimed, QStringLiteral("否"));
    dialogs.clear();

    // The close fails, says why, and the journal keeps both winners.
    EXPECT_FALSE(station->save());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法连接共享中奖数据库（")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(station->database->leaveQuestion().contains(QStringLiteral("Winrecord.journal")));
    const QString journal = QDir(station->folder.path()).filePath(WinnersJournal::fileName());
    EXPECT_EQ(WinnersJournal::read(journal).rows.size(), 2);
    dialogs.clear();

    // The next start, with the server back, delivers what the journal holds, once.
    ASSERT_TRUE(server.resume());
    station->restart(server.uri());
    ASSERT_EQ(station->list->count(), 2);
    EXPECT_EQ(PgTestDatabase::valueAt(server.uri(), "select count(*) from winrecord"), "2");
    ASSERT_TRUE(station->save());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(PgTestDatabase::queryAt(server.uri(), "select 手机 from winrecord order by run_row"),
              (QList<QStringList>{{"13800000001"}, {"13800000002"}}));
    EXPECT_FALSE(QFile::exists(journal));
    station->restart(server.uri());
    EXPECT_EQ(station->list->count(), 0);
    EXPECT_EQ(PgTestDatabase::valueAt(server.uri(), "select count(*) from winrecord"), "2");
}

TEST_F(SharedDatabase, ThePastWinnersWindowListsEveryStationSortedAndSaysWhenTheServerIsAway)
{
    Station stage(db->uri(), QStringLiteral("舞台"));
    Station exit(db->uri(), QStringLiteral("出口1"));
    stage.win(QStringLiteral("1390000000"));
    stage.win(QStringLiteral("13800000000"), QStringLiteral("茶具"));
    ASSERT_TRUE(stage.save());
    // Not closed yet: its winner is in the shared table all the same.
    exit.win(QStringLiteral("13800000000"), QStringLiteral("雨伞"));
    ASSERT_TRUE(exit.idle());

    auto *window =
        new PastWinnersWindow(exit.database->backend(), exit.folder.path(), nullptr, exit.database->worker());
    window->show();
    QSignalSpy loaded(window, &PastWinnersWindow::loaded);
    ASSERT_TRUE(window->isLoaded() || loaded.wait(10000));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    ASSERT_EQ(window->rowCount(), 3);
    // Numbers as text; of two equal numbers the later stored goes in front, as the list sort puts it.
    EXPECT_EQ(window->rowCells(0), (QStringList{"13800000000", "转盘奖", "雨伞", "否", "", "2024年5月1日"}));
    EXPECT_EQ(window->rowCells(1)[2], QStringLiteral("茶具"));
    EXPECT_EQ(window->rowCells(2)[0], QStringLiteral("1390000000"));
    delete window;

    const QString away = QStringLiteral("postgresql://u:s3cret@/x?host=/nonexistent-folder&port=1");
    window = new PastWinnersWindow(WinnersDatabase::backendFor(away, dir.path(), QStringLiteral("x")), dir.path());
    window->show();
    QSignalSpy loadedAway(window, &PastWinnersWindow::loaded);
    ASSERT_TRUE(window->isLoaded() || loadedAway.wait(10000));
    EXPECT_EQ(window->rowCount(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("无法连接共享中奖数据库（u@/nonexistent-folder:1/x）")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("s3cret")));
    delete window;
}

TEST_F(SharedDatabase, TlsIsUsedWhenTheUriAsksForItAndThePasswordIsNeverShown)
{
    // The server's loopback port speaks TLS with a certificate that nobody vouches for. The password is
    // not needed there (the test server trusts local connections) but must never show.
    const QString tcp = qEnvironmentVariable("PRIZEDRAW_TEST_PG_TCP_URI");
    ASSERT_FALSE(tcp.isEmpty());
    QString uri =
        db->uriOn(tcp).replace(QStringLiteral("postgresql:///"), QStringLiteral("postgresql://prizedraw:s3cret@/"));
    {
        Station station(uri + QStringLiteral("&sslmode=require"), QStringLiteral("舞台"));
        station.win(QStringLiteral("13800000001"));
        ASSERT_TRUE(station.idle());
        EXPECT_TRUE(station.database->isReachable());
        EXPECT_EQ(count(), "1");
        pg_conn *conn = SharedWinnersBackend::openConnection(uri + QStringLiteral("&sslmode=require"), nullptr);
        ASSERT_TRUE(conn);
        EXPECT_EQ(PQsslInUse(conn), 1);
        PQfinish(conn);
    }
    // Asked to check the server's certificate, it refuses one it cannot check: no fallback to trust.
    Station station(uri + QStringLiteral("&sslmode=verify-full&sslrootcert=/nonexistent/root.crt"),
                    QStringLiteral("舞台"));
    station.win(QStringLiteral("13800000002"));
    ASSERT_TRUE(station.idle());
    EXPECT_FALSE(station.database->isReachable());
    EXPECT_FALSE(station.save());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("root certificate")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(count(), "1");
}

TEST_F(SharedDatabase, APastWinnersListCutOffByTheServerKeepsItsRowsAndSaysSo)
{
    SharedWinnersBackend backend(db->uri(), QStringLiteral("舞台"));
    ASSERT_TRUE(backend.connect());
    db->query("insert into winrecord (手机, 奖类, 奖名, run_id, run_row) select (13000000000 + x)::text, '转盘奖', "
              "'杯', 'r', x from generate_series(1, 100000) x");
    auto *window = new PastWinnersWindow(WinnersDatabase::backendFor(db->uri(), dir.path(), "x"), dir.path());
    window->show();
    QSignalSpy loaded(window, &PastWinnersWindow::loaded);
    QTRY_VERIFY_WITH_TIMEOUT(window->rowCount() > 0, 10000);
    ASSERT_FALSE(window->isLoaded());
    // The server ends the window's connection between two slices.
    db->query("select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() and "
              "query like 'FETCH%'");
    ASSERT_TRUE(window->isLoaded() || loaded.wait(10000));
    EXPECT_GT(window->rowCount(), 0);
    EXPECT_LT(window->rowCount(), 100000);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法连接共享中奖数据库（")))
        << dialogs.messages[0].text.toStdString();
    delete window;
}

TEST_F(SharedDatabase, ARowThatWentInThoughItsDeliveryLookedFailedIsSavedOnce)
{
    // The server stored the row but its answer never came: the close takes the row for new.
    SharedWinnersBackend backend(db->uri(), QStringLiteral("舞台"));
    WinnerRow row;
    row.number = QStringLiteral("13800000001");
    row.prizeClass = QStringLiteral("转盘奖");
    row.prizeName = QStringLiteral("雨伞");
    row.runId = QStringLiteral("run-1");
    row.runRow = 0;
    ASSERT_TRUE(backend.deliver({row}, QStringLiteral("舞台")));
    WinnerRow second = row;
    second.runRow = 1;
    const QDateTime day(QDate(2024, 5, 1), QTime(0, 0));
    EXPECT_EQ(backend.saveRun({{row, day, false}, {second, day, false}}, QStringLiteral("run-1")),
              WinnersBackend::SaveResult::Saved);
    EXPECT_EQ(db->query("select run_row, 日期 from winrecord order by run_row"),
              (QList<QStringList>{{"0", "2024-05-01 00:00:00"}, {"1", "2024-05-01 00:00:00"}}));
    EXPECT_EQ(backend.hasRun(QStringLiteral("run-1")), std::optional<bool>(true));
}

namespace {

// A winner forfeited at a draw is marked on the shared server too, so no station's desk hands the prize out; the
// undo unmarks it; a prize a desk has handed out meanwhile is left as the desk recorded it.
TEST_F(SharedDatabase, AForfeitAtTheDrawMarksTheRowOnTheServerAndItsUndoUnmarksIt)
{
    Station stage(db->uri(), QStringLiteral("舞台"));
    stage.win(QStringLiteral("13800000001"));
    stage.win(QStringLiteral("13800000002"));
    stage.list->setForfeited(1, true); // at once: its delivery may still be on its way
    ASSERT_TRUE(stage.idle());
    const QString claims = QStringLiteral("select 手机, 领取, 姓名 from winrecord order by run_row");
    EXPECT_EQ(db->query(claims), (QList<QStringList>{{"13800000001", "否", ""}, {"13800000002", "弃", "弃奖"}}));
    stage.list->setForfeited(1, false);
    ASSERT_TRUE(stage.idle());
    EXPECT_EQ(db->query(claims), (QList<QStringList>{{"13800000001", "否", ""}, {"13800000002", "否", ""}}));

    db->query("update winrecord set 领取 = '是', 姓名 = '张三' where 手机 = '13800000001'");
    stage.list->setForfeited(0, true);
    ASSERT_TRUE(stage.idle());
    EXPECT_EQ(db->query(claims).value(0), (QStringList{"13800000001", "是", "张三"}));
}

} // namespace
