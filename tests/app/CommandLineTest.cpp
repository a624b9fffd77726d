#include "app/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The real program, started as the shell would start it, without any display: --help, --version and a wrong
// command line answer at once.
struct Outcome
{
    int exitCode = -1;
    QString out, err;
};

Outcome runProgram(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(display));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PRIZEDRAW_PROGRAM), arguments);
    Outcome run;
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
    EXPECT_EQ(CommandLine::parse({"--verify", "r.json", "l.txt"}).verifyArguments, (QStringList{"r.json", "l.txt"}));
}

} // namespace
