/*
 * Checks that a data folder serves one running console at a time, that a killed process does not
 * keep it locked, and that a folder which cannot be written brings a warning but no refusal.
 * StartupGuard is tested through its answer and the messages it shows, while DataFolderLock is
 * used directly where two processes compete for the same folder.
 */
#include "TestEnv.h"

#include "state/AppState.h"
#include "app/ConsoleWindow.h"
#include "app/StartupGuard.h"
#include "formats/TextFile.h"
#include "records/WinnersJournal.h"
#include "records/WinnersList.h"

#include <QFile>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class StartupGuardTest : public TestEnv
{
};

TEST_F(StartupGuardTest, ASecondConsoleInTheSameFolderIsRefusedAndTheFirstRunsOnUntouched)
{
    // Held by pointer so that the test can release the guard halfway through.
    auto first = std::make_unique<StartupGuard>(dir.path());
    ASSERT_TRUE(first->admit());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    AppState state(dir.path(), QSize(1024, 768));
    ConsoleWindow console(state);
    console.winnersList()->appendWinnerRow(QStringLiteral("13900000001"), QStringLiteral("转盘奖"),
                                           QStringLiteral("雨伞"));
    // Taken after one winner, so a refused start that emptied or rewrote the journal would show in
    // the comparison below.
    const QByteArray journal = TextFile::readBytes(path(WinnersJournal::fileName()));
    ASSERT_FALSE(journal.isEmpty());

    StartupGuard second(dir.path());
    EXPECT_FALSE(second.admit());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, StartupGuard::inUseText(dir.path()));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(TextFile::readBytes(path(WinnersJournal::fileName())), journal);
    console.winnersList()->appendWinnerRow(QStringLiteral("13900000002"), QStringLiteral("转盘奖"),
                                           QStringLiteral("扇子"));
    EXPECT_EQ(WinnersJournal::read(path(WinnersJournal::fileName())).rows.size(), 2);

    // Once the first is gone the folder is free again.
    first.reset();
    dialogs.clear();
    StartupGuard third(dir.path());
    EXPECT_TRUE(third.admit());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(StartupGuardTest, TheLockIsFreedWhenTheProcessHoldingItIsKilled)
{
    // The child reports through the pipe once it has tried the lock. The parent's read blocks
    // until then, so neither side depends on timing.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Created after the fork, so the lock belongs to the child alone.
        DataFolderLock lock(dir.path());
        const char ok = lock.acquire() == DataFolderLock::Result::Acquired ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        // The child must not return into the test framework, so it sleeps here until it is killed,
        // and no destructor gets to release the lock.
        for (;;)
            ::pause();
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    DataFolderLock lock(dir.path());
    EXPECT_EQ(lock.acquire(), DataFolderLock::Result::InUse);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned, so the child is gone. The same lock object that was refused before can
    // simply try again.
    EXPECT_EQ(lock.acquire(), DataFolderLock::Result::Acquired);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(StartupGuardTest, AFolderThatCannotBeWrittenIsToldOnceAndTheStartGoesOn)
{
    // A folder below a plain file can never be written, even by root.
    TextFile::writeText(path("plain"), QStringLiteral("x"));
    const QString folder = path("plain") + QStringLiteral("/run");
    StartupGuard guard(folder);
    // Contrast with a folder in use: there admit() answers false with an error, here it answers
    // true with a warning.
    EXPECT_TRUE(guard.admit());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, StartupGuard::notWritableText(folder));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(folder));
    EXPECT_FALSE(DataFolderLock::isWritable(folder));
    EXPECT_TRUE(DataFolderLock::isWritable(dir.path()));
}

} // namespace
