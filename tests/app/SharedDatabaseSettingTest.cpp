#include "EventTurns.h"
#include "PgTestDatabase.h"
#include "TestEnv.h"

#include "app/ConsoleWindow.h"
#include "app/SharedDatabaseMark.h"
#include "formats/IniFile.h"
#include "media/DisplayPage.h"
#include "media/SharedDatabaseBox.h"
#include "records/RedemptionPage.h"
#include "records/SharedDatabaseUri.h"
#include "records/SharedWinnersWorker.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersList.h"
#include "state/AppState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

class SharedDatabaseSetting : public TestEnv
{
protected:
    void SetUp() override
    {
        if (PgTestDatabase::serverUri().isEmpty())
            GTEST_SKIP() << "PRIZEDRAW_TEST_PG_URI is not set: the test command starts the server";
        db = std::make_unique<PgTestDatabase>();
        ASSERT_TRUE(db->isReady());
        // A value left in the environment would win over the display page and lock its box.
        qunsetenv("PRIZEDRAW_WINNERS_DB");
    }
    void TearDown() override
    {
        qunsetenv("PRIZEDRAW_WINNERS_DB");
        TestEnv::TearDown();
    }

    std::unique_ptr<ConsoleWindow> start()
    {
        state = std::make_unique<AppState>(dir.path(), QSize(1366, 768));
        auto console = std::make_unique<ConsoleWindow>(*state);
        console->show();
        return console;
    }
    void type(ConsoleWindow &console, const QString &uri)
    {
        SharedDatabaseBox *box = console.displayPage()->sharedDatabaseBox();
        box->uriEdit()->setText(uri);
        QTest::mouseClick(box->saveButton(), Qt::LeftButton);
    }
    // Until the shared server's worker has answered everything posted to it.
    static bool idle(ConsoleWindow &console)
    {
        return turnUntil(
            [&console] {
                SharedWinnersWorker *worker = console.winnersDatabase()->worker();
                return !worker || worker->pending() == 0;
            },
            20000);
    }
    QString saved() const
    {
        return IniFile::read(state->settingsFile(), WinnersDatabase::settingsSection(), WinnersDatabase::settingsKey());
    }

    std::unique_ptr<PgTestDatabase> db;
    std::unique_ptr<AppState> state;
};

} // namespace

TEST_F(SharedDatabaseSetting, TheUriIsKeptWithoutItsPasswordAndTheWinnersGoThere)
{
    QString withPassword = db->uri();
    withPassword.replace("postgresql://", "postgresql://prizedraw:s3cret@");
    {
        auto console = start();
        EXPECT_FALSE(console->winnersDatabase()->isShared());
        console->showDisplayPanel();
        type(*console, withPassword);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith("密码不会保存")) << dialogs.messages[0].text.toStdString();
        EXPECT_FALSE(saved().contains("s3cret"));
        // libpq reads the kept URI as the typed one, without its password.
        EXPECT_FALSE(SharedDatabaseUri::hasPassword(saved()));
        EXPECT_EQ(SharedDatabaseUri::describe(saved()), SharedDatabaseUri::describe(db->uri()));
        const QString kept = saved();
        EXPECT_FALSE(console->displayPage()->sharedDatabaseBox()->uriEdit()->text().contains("s3cret"));
        ASSERT_TRUE(console->winnersDatabase()->isShared());
        ASSERT_TRUE(idle(*console));
        EXPECT_TRUE(console->displayPage()->sharedDatabaseBox()->stateLabel()->text().startsWith("已连接"));
        // The console's header says it with a small mark; its words on hover.
        auto *mark = console->findChild<SharedDatabaseMark *>("共享数据库标记");
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->toolTip(), "共享数据库：已连接");
        EXPECT_TRUE(console->redemptionPage()->statusLine()->text().startsWith("共享中奖数据库："));

        // Not a PostgreSQL URI: the setting stays as it was.
        dialogs.clear();
        type(*console, "mysql://x@y/z");
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, "设置错误");
        EXPECT_EQ(saved(), kept);

        console->winnersList()->appendWinnerRow("13800000001", "转盘奖", "电饭煲");
        ASSERT_TRUE(idle(*console));
        EXPECT_EQ(db->value("select count(*) from winrecord"), "1");
        // The save goes to the worker; the console says it waits for the server, and the answer closes it.
        EXPECT_FALSE(console->shutdown());
        auto *notice = console->findChild<QLabel *>("退出保存提示");
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), "正在把中奖记录存到共享数据库，请稍候…");
        ASSERT_TRUE(turnUntil([&] { return !console->isVisible(); }, 20000));
        EXPECT_FALSE(notice->isVisible());
    }
    EXPECT_EQ(db->value("select count(*) from winrecord_runs"), "1");
    EXPECT_FALSE(QFile::exists(path("Winrecord.edb")));

    // The next start uses it again; the environment, when set, wins and cannot be changed on the page.
    {
        auto console = start();
        EXPECT_TRUE(console->winnersDatabase()->isShared());
    }
    qputenv("PRIZEDRAW_WINNERS_DB", "postgresql://draw:pw@/elsewhere?host=/nonexistent-folder");
    auto console = start();
    QLineEdit *edit = console->displayPage()->sharedDatabaseBox()->uriEdit();
    EXPECT_EQ(edit->text(), "postgresql://draw@/elsewhere?host=/nonexistent-folder");
    EXPECT_TRUE(edit->isReadOnly());
    ASSERT_TRUE(idle(*console));
    EXPECT_FALSE(console->winnersDatabase()->isReachable());
    EXPECT_TRUE(console->redemptionPage()->statusLine()->text().startsWith("无法连接共享中奖数据库"));
    // Winners won meanwhile are counted on the mark until they are on the server.
    console->winnersList()->appendWinnerRow("13800000002", "转盘奖", "电饭煲");
    console->winnersList()->appendWinnerRow("13800000003", "转盘奖", "电饭煲");
    ASSERT_TRUE(idle(*console));
    auto *mark = console->findChild<SharedDatabaseMark *>("共享数据库标记");
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->toolTip(), "共享数据库：无法连接，2 位中奖者等待送达");

    // An empty box brings the local file back.
    qunsetenv("PRIZEDRAW_WINNERS_DB");
    auto local = start();
    type(*local, "");
    EXPECT_FALSE(local->winnersDatabase()->isShared());
    EXPECT_FALSE(local->findChild<SharedDatabaseMark *>("共享数据库标记")->isVisible());
    EXPECT_TRUE(saved().isEmpty());
}

// A server that cannot be reached: the notice stands while the save tries, and goes when the save has failed and
// the question whether to leave stands; staying keeps the console as it was.
TEST_F(SharedDatabaseSetting, TheCloseSaysItWaitsForTheServerAndTheNoticeGoesWhenTheSaveFails)
{
    qputenv("PRIZEDRAW_WINNERS_DB", "postgresql://prizedraw@127.0.0.1:1/none?connect_timeout=1&sslmode=disable");
    auto console = start();
    ASSERT_TRUE(console->winnersDatabase()->isShared());
    console->winnersList()->appendWinnerRow("13800000002", "转盘奖", "雨伞");
    dialogs.queueAnswer(MessageAnswer::Ok);
    dialogs.queueAnswer(MessageAnswer::No);
    EXPECT_FALSE(console->close());
    auto *notice = console->findChild<QLabel *>("退出保存提示");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(console->cursor().shape(), Qt::BusyCursor);
    ASSERT_TRUE(turnUntil([&] { return dialogs.messages.size() == 2; }, 20000));
    EXPECT_EQ(dialogs.messages[1].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_NE(console->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->winnersList()->count(), 1);
}
