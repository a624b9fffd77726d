/*
 * Picks the folder for the program's data and creates it when missing. prepare() gathers the
 * program path and the environment, choose() decides from those inputs without creating anything,
 * and only then is the disk changed.
 */
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

DataFolder::Inputs DataFolder::fromEnvironment()
{
    Inputs inputs;
    inputs.programDirectory = QCoreApplication::applicationDirPath();
    inputs.dataDirVariable = qEnvironmentVariable("PRIZEDRAW_DATA_DIR");
    inputs.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    inputs.homeDirectory = QDir::homePath();
    return inputs;
}

bool DataFolder::isInstalled(const QString &programDirectory)
{
    // Cleaned first, so "/usr/../opt" counts as "/opt". The slash in "/usr/" keeps a folder such
    // as "/usrdata" out.
    const QString folder = QDir::cleanPath(programDirectory);
    return folder == QLatin1String("/usr") || folder.startsWith(QLatin1String("/usr/"));
}

QString DataFolder::choose(const Inputs &inputs)
{
    // A relative value is resolved against the current working directory.
    if (!inputs.dataDirVariable.isEmpty())
        return QDir::cleanPath(QDir(inputs.dataDirVariable).absolutePath());
    if (!isInstalled(inputs.programDirectory))
        return QDir::cleanPath(inputs.programDirectory);
    // An unset, empty or relative XDG_DATA_HOME means ~/.local/share, as every desktop program reads it.
    QString base = inputs.xdgDataHome;
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir(inputs.homeDirectory).filePath(QStringLiteral(".local/share"));
    return QDir::cleanPath(QDir(base).filePath(QStringLiteral("prizedraw")));
}

QString DataFolder::prepare()
{
    // A folder that exists already keeps the permissions it has; only a new one is restricted
    // below.
    const QString folder = choose(fromEnvironment());
    // A folder made here holds winners' phone numbers: it is its user's alone.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}
