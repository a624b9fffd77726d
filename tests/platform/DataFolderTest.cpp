/*
 * Checks where the program keeps its data. choose() picks the path purely from the inputs it is
 * given: the variable wins, then a program under /usr uses the user's data directory, and one
 * anywhere else uses its own folder. prepare() takes the variable from the real environment and
 * also creates the folder.
 */
#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DataFolder, InstalledProgramUsesTheUsersFolderACopyItsOwnAndTheVariableWins)
{
    const struct
    {
        const char *what, *program, *variable, *xdg, *expected;
    } cases[] = {
        {"installed", "/usr/bin", "", "", "/home/ann/.local/share/prizedraw"},
        {"installed, XDG_DATA_HOME set", "/usr/bin", "", "/srv/ann-data", "/srv/ann-data/prizedraw"},
        {"installed, relative XDG_DATA_HOME is ignored", "/usr/bin", "", "data", "/home/ann/.local/share/prizedraw"},
        {"installed under /usr/local", "/usr/local/bin", "", "", "/home/ann/.local/share/prizedraw"},
        {"portable copy in /opt", "/opt/prizedraw/bin", "", "/srv/ann-data", "/opt/prizedraw/bin"},
        {"portable copy on a stick", "/media/ann/STICK/抽奖", "", "", "/media/ann/STICK/抽奖"},
        {"a folder that only begins like /usr", "/usrlocal/bin", "", "", "/usrlocal/bin"},
        {"variable over the installed rule", "/usr/bin", "/srv/draws/", "/srv/ann-data", "/srv/draws"},
        {"variable over the portable rule", "/opt/prizedraw/bin", "/srv/draws", "", "/srv/draws"},
        {"variable made absolute", "/usr/bin", "draws/../evening", "", "@cwd/evening"},
    };
    for (const auto &c : cases) {
        DataFolder::Inputs inputs;
        inputs.programDirectory = QString::fromUtf8(c.program);
        inputs.dataDirVariable = QString::fromUtf8(c.variable);
        inputs.xdgDataHome = QString::fromUtf8(c.xdg);
        inputs.homeDirectory = QStringLiteral("/home/ann");
        QString expected = QString::fromUtf8(c.expected);
        // A relative variable is resolved against the current directory, known only at run time,
        // so the table holds a placeholder. The result is also tidied: "draws/../evening" becomes
        // "evening" below that directory, and "/srv/draws/" loses its final slash.
        expected.replace(QStringLiteral("@cwd"), QDir::currentPath());
        EXPECT_EQ(DataFolder::choose(inputs), expected) << c.what;
    }
}

// The folder is made when missing, with its parents, for its user alone; an existing one is left as it is.
TEST(DataFolder, PrepareMakesAMissingFolderForItsUserAlone)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("share/prizedraw"));
    // Pointing the variable into the temporary directory keeps prepare() away from the real data
    // folder of whoever runs the tests.
    qputenv("PRIZEDRAW_DATA_DIR", folder.toUtf8());
    EXPECT_EQ(DataFolder::prepare(), folder);
    const QFileInfo made(folder);
    EXPECT_TRUE(made.isDir());
    EXPECT_EQ(made.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    // The group is given a right that a newly made folder lacks, so a second prepare() that reset
    // the permissions would be noticed.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadGroup | QFile::ExeGroup);
    EXPECT_EQ(DataFolder::prepare(), folder);
    EXPECT_TRUE(QFileInfo(folder).permissions() & QFile::ReadGroup) << "an existing folder keeps its rights";
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    qunsetenv("PRIZEDRAW_DATA_DIR");
}

} // namespace
