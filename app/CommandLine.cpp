/*
 * Sorts the program's arguments into one action and supplies the texts that go with it. The parser
 * walks the list from left to right, stepping over the options Qt handles itself, and stops at the
 * first argument that settles the matter, so what stands later is not looked at. It prints nothing
 * and starts nothing: the caller acts on the result, and an error carries only its reason, which
 * errorText turns into the lines to print.
 */
#include "app/CommandLine.h"

#include <algorithm>

namespace {

// Qt's own command-line options (QGuiApplication, QApplication and X11), with one dash or two; QApplication takes
// them out of the arguments itself.
constexpr const char *kQtOptionsWithValue[] = {"platform",        "platformpluginpath", "platformtheme", "plugin",
                                               "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                                               "display",         "geometry",           "style",         "stylesheet"};
constexpr const char *kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Taking the table by reference keeps it an array, so its length is known and tables of different
// sizes can share this function. The match is exact and case-sensitive: "Style" is not "style".
bool isOneOf(const QString &name, const auto &names)
{
    return std::any_of(std::begin(names), std::end(names), [&](const char *n) { return name == QLatin1String(n); });
}

} // namespace

// The first deciding argument wins: "--help --bogus" gives Help, while "--bogus --help" gives
// Error. An empty list, or one with nothing but Qt's options, leaves the default action Run.
CommandLine::Parsed CommandLine::parse(const QStringList &arguments)
{
    Parsed parsed;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            parsed.action = Action::Help;
            return parsed;
        }
        if (arg == QLatin1String("--version")) {
            parsed.action = Action::Version;
            return parsed;
        }
        if (arg == QLatin1String("--verify")) {
            // Everything after it is the record and the list: one or two of them, or the command line is wrong.
            parsed.verifyArguments = arguments.mid(i + 1);
            // With "--verify rec list" at index 0, the list taken is [rec, list]. Words with a
            // dash count here too, so Qt options must come before --verify to be recognised as
            // such.
            if (parsed.verifyArguments.isEmpty()) {
                parsed.action = Action::Error;
                parsed.error = QStringLiteral("option '--verify' requires an argument");
            } else if (parsed.verifyArguments.size() > 2) {
                parsed.action = Action::Error;
                // The third operand is the first one too many, so it is the one named.
                parsed.error = QStringLiteral("extra operand '%1'").arg(parsed.verifyArguments.at(2));
            } else {
                parsed.action = Action::Verify;
            }
            return parsed;
        }
        // A lone "-" is not an option; it falls through to the operand error below.
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // "--platform=xcb" gives the body "platform=xcb" and the name "platform"; "-platform"
            // gives the same name.
            const QString body = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
            const QString name = body.section(QLatin1Char('='), 0, 0);
            // A flag takes no value, so "--sync=1" is not skipped and ends as an unrecognized
            // option.
            if (isOneOf(name, kQtFlags) && !body.contains(QLatin1Char('=')))
                continue;
            if (isOneOf(name, kQtOptionsWithValue)) {
                // Without "=", the next argument is the value and is skipped unread: in "-style
                // --help" the second word is a style name, not a request for help. With "=", the
                // index must stay, or the following argument would be lost.
                if (!body.contains(QLatin1Char('=')) && ++i >= arguments.size()) {
                    parsed.action = Action::Error;
                    parsed.error = QStringLiteral("option '%1' requires an argument").arg(arg);
                    return parsed;
                }
                continue;
            }
            // "-x" is reported by its letter alone, "--bogus" whole; a bare "--" has two
            // characters as well but is also reported whole.
            parsed.action = Action::Error;
            // One letter after one dash is a short option, as getopt words it; a longer word is named whole.
            parsed.error = arg.size() == 2 && !arg.startsWith(QLatin1String("--"))
                               ? QStringLiteral("invalid option -- '%1'").arg(arg.mid(1))
                               : QStringLiteral("unrecognized option '%1'").arg(arg);
            return parsed;
        }
        // The program takes no operands outside --verify, so a stray word is an error.
        parsed.action = Action::Error;
        parsed.error = QStringLiteral("extra operand '%1'").arg(arg);
        return parsed;
    }
    return parsed;
}

QString CommandLine::version()
{
    // The macro must expand to a string literal, since QStringLiteral takes nothing else.
    return QStringLiteral(PRIZEDRAW_VERSION);
}

QString CommandLine::versionText()
{
    return QStringLiteral("prizedraw %1\n"
                          "Copyright (C) 2026-2027 The Prize Draw developers\n"
                          "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(version());
}

QString CommandLine::errorText(const QString &error)
{
    return QStringLiteral("prizedraw: %1\nTry 'prizedraw --help' for more information.\n").arg(error);
}

QString CommandLine::helpText()
{
    // The raw string is printed with its line breaks and column spacing exactly as typed. Options
    // added to the parser have to be described here by hand.
    return QStringLiteral(R"(Usage: prizedraw [OPTION]...
  or:  prizedraw --verify RECORD [LIST]
Run the prize-draw console, or re-check the record of a number or photo draw.

      --verify RECORD [LIST]  draw the winners of RECORD again from its seed and
                                the participant list LIST (by default the list
                                named in the record, beside it) and print one
                                line, "OK: ..." or "FAIL: <reason>"; needs no
                                display and may run while the console is open
  -h, --help                  display this help and exit
      --version               output version information and exit

Qt's own options (-platform, -display, -style, ...) are accepted as well.

The data files live in $XDG_DATA_HOME/prizedraw (~/.local/share/prizedraw) for
the installed program, beside the program file for a copy started from any
other folder, or in the folder PRIZEDRAW_DATA_DIR names.

Environment:
  PRIZEDRAW_DATA_DIR     the data folder
  PRIZEDRAW_CAMERA       'synthetic' for our moving test card, 'none' for no camera
  PRIZEDRAW_SEAL_KEY     the key that seals the daily play and win counters
  PRIZEDRAW_WINNERS_DB   a PostgreSQL URI: the winners table several stations share
  PRIZEDRAW_STATION      this station's name in that table (the host name otherwise)
  PRIZEDRAW_SIGNIN_PORT  the port of the phone sign-in page

Exit status:
 0  if OK (for --verify: the winners match),
 1  if the draw record does not verify, or the console cannot start,
 2  if the command line is wrong.

Full documentation: man prizedraw
)");
}
