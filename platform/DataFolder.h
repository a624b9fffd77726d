#pragma once
#include <QString>

// Where the data files live (the settings, the lists, the winners database, the daily logs, the draw records).
//
// The installed program (under /usr) keeps them per user in $XDG_DATA_HOME/prizedraw, ~/.local/share/prizedraw by
// default: /usr is not the user's to write, and each user of the machine gets a folder of their own. A copy started
// from any other folder (a stick, /opt, a build folder) keeps them beside itself, so the single program file carries
// its data along. PRIZEDRAW_DATA_DIR names a folder that overrides both.
class DataFolder
{
public:
    // What the choice depends on; fromEnvironment() gives this process's.
    struct Inputs
    {
        QString programDirectory; // the folder of the program file
        QString dataDirVariable;  // PRIZEDRAW_DATA_DIR
        QString xdgDataHome;      // XDG_DATA_HOME
        QString homeDirectory;
    };
    static Inputs fromEnvironment();

    // The data folder for these inputs, as an absolute path without a trailing slash.
    static QString choose(const Inputs &inputs);
    // Whether a program in this folder is the installed one: the folder lies under /usr.
    static bool isInstalled(const QString &programDirectory);

    // This process's data folder, created when missing, for its user alone (a folder that cannot be made is
    // reported by the start-up check that follows).
    static QString prepare();
};
