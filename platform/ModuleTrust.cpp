#include "platform/ModuleTrust.h"

#include <QFile>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
