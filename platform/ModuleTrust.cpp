/*
 * Checks a module's file and folders on disk before opening it and finding a function in it.
 * TrustedModule::entry tries the program's own folder, then the library folder, and asks
 * ModuleTrust::isTrusted about each candidate that exists before QLibrary gets it. The check walks
 * from the resolved file up to the root and stops at the first refusal, whose reason comes back
 * through the why string; entry logs it and moves on to the next place.
 */
#include "platform/ModuleTrust.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns false in every case, so a check can store its reason and refuse in one return statement;
// with a null why the text is dropped.
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

bool ownedByUsOrRoot(const struct stat &st)
{
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

} // namespace

bool ModuleTrust::isTrusted(const QString &path, QString *why)
{
    char real[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), real))
        return fail(why, QStringLiteral("%1 cannot be found").arg(path));
    QByteArray at(real);
    struct stat st
    {
    };
    if (::stat(at.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(why, QStringLiteral("%1 is not a file").arg(path));
    if (!ownedByUsOrRoot(st) || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return fail(why, QStringLiteral("%1 belongs to another user or others may write it").arg(path));
    bool first = true;
    while (true) {
        const qsizetype slash = at.lastIndexOf('/');
        // Cuts off the last component: /opt/app/m.so becomes /opt/app, then /opt. There the slash
        // is at index 0, so the root is set by hand, as left(0) would give an empty path.
        at = slash <= 0 ? QByteArray("/") : at.left(slash);
        if (::stat(at.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return fail(why, QStringLiteral("the folder %1 cannot be read").arg(QFile::decodeName(at)));
        if (!ownedByUsOrRoot(st))
            return fail(why, QStringLiteral("the folder %1 belongs to another user").arg(QFile::decodeName(at)));
        // The module's own folder: nobody else may add or swap a file in it, sticky or not.
        const bool othersWrite = st.st_mode & (S_IWGRP | S_IWOTH);
        if (othersWrite && (first || !(st.st_mode & S_ISVTX)))
            return fail(why, QStringLiteral("others may write in the folder %1").arg(QFile::decodeName(at)));
        first = false;
        if (at == "/")
            return true;
    }
}

QFunctionPointer TrustedModule::entry(const QString &fileName, const char *entry, const char *category)
{
    const QLoggingCategory log(category);
    const QStringList places = {QDir(QCoreApplication::applicationDirPath()).filePath(fileName),
                                QStringLiteral(PRIZEDRAW_MODULE_DIR "/") + fileName};
    for (const QString &place : places) {
        if (!QFileInfo::exists(place))
            continue;
        QString why;
        if (!ModuleTrust::isTrusted(place, &why)) {
            qCWarning(log) << "module not opened:" << why;
            continue;
        }
        QLibrary module(place);
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        // QLibrary's destructor does not unload the library, so the function pointer stays valid
        // after module goes out of scope.
        if (QFunctionPointer found = module.resolve(entry))
            return found;
        qCWarning(log) << "cannot use the module" << place << module.errorString();
    }
    qCInfo(log) << "no module" << fileName << "beside the program or in" << PRIZEDRAW_MODULE_DIR;
    return nullptr;
}
