#pragma once
#include <QString>
#include <QStringList>

// The command line of the program, in the usual GNU form: `prizedraw` starts the console, `--verify RECORD [LIST]`
// re-checks a draw record, `--help` and `--version` answer at once; none of the three needs a display. Qt's own
// options (-platform, -display, -style, -session for a restored session …) are left for Qt; anything else is an
// error with exit status 2.
class CommandLine
{
public:
    enum class Action { Run, Help, Version, Verify, Error };
    struct Parsed
    {
        Action action = Action::Run;
        QStringList verifyArguments; // what follows --verify, for the draw verifier
        QString error;               // "unrecognized option '--x'", for Error
    };

    // arguments: without the program's name.
    static Parsed parse(const QStringList &arguments);

    static QString version(); // "4.5"
    static QString helpText();
    static QString versionText();
    // The two lines for a wrong command line, on standard error.
    static QString errorText(const QString &error);

    static constexpr int kUsageError = 2;
};
