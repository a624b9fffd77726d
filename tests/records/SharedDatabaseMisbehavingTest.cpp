// The shared winners database against a real PostgreSQL server that misbehaves as real ones do: its
// processes stopped where they stand, a listener that takes connections and never answers, a row held by
// another station. The console must never stall for it, and every winner must reach the table once when
// the server answers again.
#include "EventTurns.h"
#include "PgTestDatabase.h"
#include "TestEnv.h"

#include "components/PictureButton.h"
#include "records/RedemptionPage.h"
#include "records/SharedWinnersWorker.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <libpq-fe.h>
#include <memory>

namespace {

// The longest time between two ticks of a 10 ms timer on the GUI thread.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    // The test's own blocking steps (starting a process, a statement of its own) do not count.
    void skip() { m_last = m_clock.elapsed(); }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
};

// A TCP port between the program and the server: while holding, it takes connections and never says a
// word; once it forwards, new connections go through to the server.
class HoldingProxy : public QObject
{
public:
    explicit HoldingProxy(quint16 target) : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection()) {
                if (!m_forward)
                    continue; // held: kept open, never read, never answered
                auto *upstream = new QTcpSocket(client);
                connect(client, &QTcpSocket::readyRead, upstream,
                        [client, upstream] { upstream->write(client->readAll()); });
                connect(upstream, &QTcpSocket::readyRead, client,
                        [client, upstream] { client->write(upstream->readAll()); });
                connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
                connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::disconnectFromHost);
                upstream->connectToHost(QHostAddress::LocalHost, m_target);
                connect(upstream, &QTcpSocket::connected, client,
                        [client, upstream] { upstream->write(client->readAll()); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void forward() { m_forward = true; }

private:
    QTcpServer m_server;
    quint16 m_target;
    bool m_forward = false;
};

struct Station
{
    Station(const QString &uri)
    {
        database = std::make_unique<WinnersDatabase>(list, folder.path(),
                                                     WinnersDatabase::backendFor(uri, folder.path(), "舞台"), "舞台");
        database->setRetryInterval(300);
        database->resumeRun();
        desk.setDatabase(database.get());
        desk.show();
    }
    bool idle(int timeoutMs = 20000)
    {
        return turnUntil([this] { return database->worker()->pending() == 0; }, timeoutMs);
    }
    void win(const QString &number) { list.appendWinnerRow(number, QStringLiteral("转盘奖"), QStringLiteral("雨伞")); }
    // The operator's Enter and click; the time until the desk had its answer.
    qint64 lookUp(const QString &number)
    {
        desk.lookupEdit()->setText(number);
        QTest::keyClick(desk.lookupEdit(), Qt::Key_Return);
        return waitForDesk();
    }
    qint64 claimAs(const QString &name)
    {
        desk.findChild<QLineEdit *>(QStringLiteral("领奖人编辑框"))->setText(name);
        QTest::mouseClick(desk.findChild<PictureButton *>(QStringLiteral("图形按钮1")), Qt::LeftButton);
        return waitForDesk();
    }
    qint64 waitForDesk()
    {
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(desk.isAsking() || !database->isShared());
        if (desk.isAsking())
            EXPECT_EQ(desk.statusLine()->text(), QStringLiteral("正在查询…"));
        turnUntil([this] { return !desk.isAsking(); }, 30000);
        return t.elapsed();
    }

    QTemporaryDir folder;
    WinnersList list;
    std::unique_ptr<WinnersDatabase> database;
    RedemptionPage desk{&list};
};

class MisbehavingServer : public TestEnv
{
protected:
    void SetUp() override
    {
        if (PgTestDatabase::serverUri().isEmpty())
            GTEST_SKIP() << "PRIZEDRAW_TEST_PG_URI is not set: the test command starts the server";
    }
};

// A statement of the test's own on the server.
QString valueAt(const QString &uri, const char *sql)
{
    return PgTestDatabase::valueAt(uri, QString::fromUtf8(sql));
}

} // namespace

TEST_F(MisbehavingServer, AServerStoppedWhereItStandsHoldsNothingUpAndAClaimSentMeanwhileCountsOnce)
{
    PgTestServer server;
    ASSERT_TRUE(server.isReady());
    Station station(server.uri());
    station.win(QStringLiteral("13800000001"));
    ASSERT_TRUE(station.idle());
    station.lookUp(QStringLiteral("13800000001"));
    ASSERT_TRUE(station.desk.claimPanel()->isVisible());
    dialogs.clear();

    GapMeter meter;
    ASSERT_TRUE(server.freeze());
    meter.skip();
    // The claim goes out and no answer comes: within the deadline the desk says so, the claim not yet
    // confirmed, nothing marked here.
    const qint64 claimMs = station.claimAs(QStringLiteral("张三"));
    EXPECT_LE(claimMs, WinnersDatabase::deskDeadlineMs() + 500);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法连接共享中奖数据库（服务器没有响应）")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(station.desk.claimPanel()->isVisible());
    EXPECT_EQ(station.list.row(0).claimed, QStringLiteral("否"));
    dialogs.clear();
    // Winners of the draw meanwhile are journaled and wait.
    for (int i = 2; i <= 4; ++i) {
        station.win(QStringLiteral("1380000000%1").arg(i));
        turnUntil([] { return false; }, 300);
    }
    ASSERT_TRUE(station.idle());
    EXPECT_FALSE(station.database->isReachable());
    EXPECT_EQ(station.database->waitingCount(), 3);
    EXPECT_EQ(station.database->problemText(1), QStringLiteral("无法连接共享中奖数据库（服务器没有响应）"));

    ASSERT_TRUE(server.thaw());
    meter.skip();
    ASSERT_TRUE(
        turnUntil([&] { return station.database->waitingCount() == 0 && station.database->isReachable(); }, 30000));
    // The claim sent while it stood went in once; claiming again in the same name is that claim.
    station.claimAs(QStringLiteral("张三"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_FALSE(station.desk.claimPanel()->isVisible());
    EXPECT_EQ(station.list.row(0).claimant, QStringLiteral("张三"));
    EXPECT_LT(meter.longestMs(), 100);
    EXPECT_EQ(valueAt(server.uri(), "select count(*) || '/' || count(distinct run_row) from winrecord"), "4/4");
    EXPECT_EQ(valueAt(server.uri(), "select 领取 || 姓名 from winrecord where run_row = 0"), QStringLiteral("是张三"));
}

TEST_F(MisbehavingServer, AListenerThatNeverAnswersIsToldAsSuchAndTheWinnersGoOnceItForwards)
{
    PgTestDatabase db;
    ASSERT_TRUE(db.isReady());
    const QUrl server(qEnvironmentVariable("PRIZEDRAW_TEST_PG_TCP_URI"));
    HoldingProxy proxy(static_cast<quint16>(server.port()));
    const QString uri = QStringLiteral("postgresql://prizedraw@127.0.0.1:%1%2?sslmode=disable")
                            .arg(proxy.port())
                            .arg(QUrl(db.uriOn(server.toString())).path());

    GapMeter meter;
    Station station(uri);
    for (int i = 1; i <= 3; ++i) {
        station.win(QStringLiteral("1390000000%1").arg(i));
        turnUntil([] { return false; }, 200);
    }
    const qint64 lookUpMs = station.lookUp(QStringLiteral("13900000001"));
    EXPECT_LE(lookUpMs, WinnersDatabase::deskDeadlineMs() + 500);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("无法连接共享中奖数据库（服务器没有响应）")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("共享数据库无法连接"));
    ASSERT_TRUE(station.idle());
    EXPECT_FALSE(station.database->isReachable());
    EXPECT_EQ(station.database->waitingCount(), 3);
    // The banner is one line in the console's language; libpq's words are on hover.
    EXPECT_TRUE(
        station.desk.statusLine()->text().startsWith(QStringLiteral("无法连接共享中奖数据库（服务器没有响应）：")));
    EXPECT_TRUE(station.desk.statusLine()->toolTip().contains(QStringLiteral("timeout")));

    proxy.forward();
    ASSERT_TRUE(turnUntil([&] { return station.database->waitingCount() == 0; }, 30000));
    EXPECT_TRUE(station.database->isReachable());
    EXPECT_LT(meter.longestMs(), 100);
    EXPECT_EQ(db.value("select count(*) || '/' || count(distinct run_row) from winrecord"), "3/3");
}

TEST_F(MisbehavingServer, ARowHeldByAnotherStationMakesTheClaimBusyNotUnreachable)
{
    PgTestDatabase db;
    ASSERT_TRUE(db.isReady());
    Station station(db.uri());
    station.win(QStringLiteral("13700000001"));
    ASSERT_TRUE(station.idle());
    station.lookUp(QStringLiteral("13700000001"));
    ASSERT_TRUE(station.desk.claimPanel()->isVisible());

    // Another station holds the row in a transaction of its own.
    PGconn *other = PQconnectdb(db.uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN"));
    PGresult *held = PQexec(other, "SELECT * FROM winrecord FOR UPDATE");
    ASSERT_EQ(PQresultStatus(held), PGRES_TUPLES_OK);
    PQclear(held);

    GapMeter meter;
    const qint64 claimMs = station.claimAs(QStringLiteral("李四"));
    EXPECT_LE(claimMs, WinnersDatabase::deskDeadlineMs());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("共享数据库正忙"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("共享中奖数据库正忙（另一台电脑正在处理这位中奖者），本次领奖没有登记，请稍后再试。"));
    EXPECT_TRUE(station.database->isReachable());
    EXPECT_TRUE(station.desk.claimPanel()->isVisible());
    dialogs.clear();

    PQclear(PQexec(other, "COMMIT"));
    PQfinish(other);
    meter.skip();
    station.claimAs(QStringLiteral("李四"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(station.list.row(0).claimant, QStringLiteral("李四"));
    EXPECT_EQ(db.value("select 领取 || 姓名 from winrecord"), QStringLiteral("是李四"));
    EXPECT_LT(meter.longestMs(), 100);
}

TEST_F(MisbehavingServer, AClaimAnsweredAfterTheDeadlineIsTakenWhenTheAnswerComes)
{
    PgTestDatabase db;
    ASSERT_TRUE(db.isReady());
    Station station(db.uri());
    station.win(QStringLiteral("13600000001"));
    ASSERT_TRUE(station.idle());
    station.lookUp(QStringLiteral("13600000001"));
    ASSERT_TRUE(station.desk.claimPanel()->isVisible());
    PGconn *other = PQconnectdb(db.uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(other), CONNECTION_OK);
    PQclear(PQexec(other, "BEGIN"));
    PQclear(PQexec(other, "SELECT * FROM winrecord FOR UPDATE"));

    // The desk waits less than the server holds the row: it says the claim is not confirmed yet.
    station.database->setDeskDeadline(300);
    GapMeter meter;
    station.claimAs(QStringLiteral("王五"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("领奖尚未确认")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(station.list.row(0).claimed, QStringLiteral("否"));
    dialogs.clear();

    // The row is let go before the server gives up on it: the claim goes in, and its late answer is taken.
    PQclear(PQexec(other, "COMMIT"));
    PQfinish(other);
    meter.skip();
    ASSERT_TRUE(turnUntil([&] { return station.list.row(0).claimed == QStringLiteral("是"); }, 10000));
    EXPECT_EQ(station.list.row(0).claimant, QStringLiteral("王五"));
    EXPECT_EQ(station.desk.statusLine()->text(),
              QStringLiteral("服务器已答复：13600000001 的奖品已登记领取（领奖人：王五）"));
    EXPECT_FALSE(station.desk.claimPanel()->isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(db.value("select count(*) || 领取 || 姓名 from winrecord group by 领取, 姓名"),
              QStringLiteral("1是王五"));
    EXPECT_LT(meter.longestMs(), 100);
}

TEST_F(MisbehavingServer, AFirstHostThatNeverAnswersGivesWayToTheSecond)
{
    PgTestDatabase db;
    ASSERT_TRUE(db.isReady());
    const QUrl server(qEnvironmentVariable("PRIZEDRAW_TEST_PG_TCP_URI"));
    HoldingProxy silent(static_cast<quint16>(server.port())); // never forwards
    const QString uri = QStringLiteral("postgresql://prizedraw@127.0.0.1:%1,127.0.0.1:%2%3?sslmode=disable")
                            .arg(silent.port())
                            .arg(server.port())
                            .arg(QUrl(db.uriOn(server.toString())).path());
    GapMeter meter;
    Station station(uri);
    station.win(QStringLiteral("13500000001"));
    ASSERT_TRUE(turnUntil([&] { return station.database->waitingCount() == 0; }, 30000));
    EXPECT_TRUE(station.database->isReachable());
    EXPECT_EQ(db.value("select count(*) from winrecord"), "1");
    EXPECT_LT(meter.longestMs(), 100);
}
