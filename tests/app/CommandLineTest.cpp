#include "app/CommandLine.h"
#include "components/TableStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The real program, started as the shell would start it, without any display: --help, --version and a wrong
// command line answer at once.
struct Outcome
{
    // Stays -1 when the program did not end by itself, a value that no case below expects.
    int exitCode = -1;
    QString out, err;
};

Outcome runProgram(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited. QT_QPA_PLATFORM goes too, so a test run on an
    // offscreen platform cannot lend that platform to the program.
    for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(display));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PRIZEDRAW_PROGRAM), arguments);
    Outcome run;
    // False covers a program that could not be started as well as one still running after 30
    // seconds. The second wait lets the killed process end before the QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(CommandLineProgram, HelpVersionAndWrongOptionsAnswerWithoutADisplay)
{
    const QString usage = QStringLiteral("Usage: prizedraw [OPTION]...\n");
    auto wrong = [](const char *what) {
        return QStringLiteral("prizedraw: %1\nTry 'prizedraw --help' for more information.\n")
            .arg(QString::fromUtf8(what));
    };
    const struct
    {
        QStringList arguments;
        int exitCode;
        QString outStart; // empty: nothing on standard output
        QString err;      // empty: nothing on standard error
    } cases[] = {
        {{"--help"}, 0, usage, {}},
        {{"-h"}, 0, usage, {}},
        {{"--bogus"}, 2, {}, wrong("unrecognized option '--bogus'")},
        {{"-x"}, 2, {}, wrong("invalid option -- 'x'")},
        {{"-frob"}, 2, {}, wrong("unrecognized option '-frob'")},
        {{"list.txt"}, 2, {}, wrong("extra operand 'list.txt'")},
        {{"-platform", "offscreen", "--nope"}, 2, {}, wrong("unrecognized option '--nope'")},
        // A verification without its record, or with more than a record and a list, is a wrong command line.
        {{"--verify"}, 2, {}, wrong("option '--verify' requires an argument")},
        {{"--verify", "r.json", "l.txt", "x"}, 2, {}, wrong("extra operand 'x'")},
        // A record that is not there is a verdict.
        {{"--verify", "no-such-record.json"}, 1, QStringLiteral("FAIL: "), {}},
    };
    for (const auto &c : cases) {
        const std::string name = c.arguments.join(QLatin1Char(' ')).toStdString();
        const Outcome run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << name << "\n" << run.err.toStdString();
        if (c.outStart.isEmpty())
            EXPECT_EQ(run.out, QString()) << name;
        else
            EXPECT_TRUE(run.out.startsWith(c.outStart)) << name << "\n" << run.out.toStdString();
        EXPECT_EQ(run.err, c.err) << name;
    }
    const Outcome version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, CommandLine::versionText());
    // The GNU form: name and version, then the copyright and the licence.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^prizedraw \\d+\\.\\d+(\\.\\d+)?\nCopyright \\(C\\) [-0-9]+ .+\n"
                                                  "License GPLv3\\+: GNU GPL version 3 or later .+\n"))
                    .match(version.out)
                    .hasMatch())
        << version.out.toStdString();
}

// Qt's own options reach Qt (a session restored by the desktop passes -session), with one dash or two, their value
// after a space or an equals sign.
TEST(CommandLine, QtsOwnOptionsPassAndOursAreFoundAmongThem)
{
    using A = CommandLine::Action;
    // An option without its value ("-platform") and a value given to a plain flag ("-reverse=1")
    // are both errors, and "--helpme" shows that a longer word is not taken for --help.
    const struct
    {
        QStringList arguments;
        A action;
    } cases[] = {
        {{}, A::Run},
        {{"-platform", "xcb"}, A::Run},
        {{"--platform=offscreen"}, A::Run},
        {{"-session", "10d2f5e8", "-reverse"}, A::Run},
        {{"-style", "Fusion", "--help"}, A::Help},
        {{"-display", ":1", "--version"}, A::Version},
        {{"-platform"}, A::Error},
        {{"-reverse=1"}, A::Error},
        {{"--verify", "r.json", "l.txt"}, A::Verify},
        {{"--helpme"}, A::Error},
    };
    for (const auto &c : cases) {
        const CommandLine::Parsed parsed = CommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.action, c.action) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
    // The option itself is left out of verifyArguments, and its operands keep their order.
    EXPECT_EQ(CommandLine::parse({"--verify", "r.json", "l.txt"}).verifyArguments, (QStringList{"r.json", "l.txt"}));
}

} // namespace

namespace {

// Closed (here by SIGTERM, as a logout closes it), the console saves the run's winners and the process ends within
// moments of the console's disappearance: no library teardown keeps it alive after the window has gone.
TEST(ProgramEnd, TheProcessEndsRightAfterTheConsoleWithTheWinnersSaved)
{
    QTemporaryDir data;
    {
        QFile journal(QDir(data.path()).filePath(QStringLiteral("Winrecord.journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("[\"H\",\"run-end-test\",1]\n");
        for (int i = 1; i <= 3; ++i)
            journal.write(QStringLiteral("[\"R\",\"1390000000%1\",\"转盘奖\",\"电饭煲\",\"2027-01-03T10:0%1:00\"]\n")
                              .arg(i)
                              .toUtf8());
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("PRIZEDRAW_DATA_DIR"), data.path());
    env.insert(QStringLiteral("PRIZEDRAW_TRACE_STARTUP"), QStringLiteral("1"));
    env.insert(QStringLiteral("PRIZEDRAW_TRACE_EXIT"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(PRIZEDRAW_PROGRAM), QStringList());
    QByteArray err;
    QElapsedTimer waited;
    waited.start();
    while (!err.contains("first-paint") && waited.elapsed() < 30000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(200);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("first-paint")) << err.toStdString();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(30000));
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QRegularExpressionMatch gone =
        QRegularExpression(QStringLiteral("exit console gone (\\d+)")).match(QString::fromUtf8(err));
    ASSERT_TRUE(gone.hasMatch()) << err.toStdString();
    EXPECT_LT(ended - gone.captured(1).toLongLong(), 300) << err.toStdString();

    // Nothing lost: the rows are in the winners database, the journal done with.
    EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("Winrecord.journal"))));
    TableStore store(data.path());
    ASSERT_TRUE(store.openTable(QStringLiteral("Winrecord")));
    EXPECT_EQ(store.recordCount(), 3);
}

} // namespace
