#include "formats/SpreadsheetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#ifdef PRIZEDRAW_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

bool SpreadsheetFile::available()
{
#ifdef PRIZEDRAW_HAVE_XLSXWRITER
    return true;
#else
    return false;
#endif
}

bool SpreadsheetFile::writeTextSheet(const QString &path, const QList<QStringList> &rows, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
#ifndef PRIZEDRAW_HAVE_XLSXWRITER
    Q_UNUSED(path);
    Q_UNUSED(rows);
    return fail(QStringLiteral("this build cannot write workbooks"));
#else
    const QFileInfo target(path);
    // A name of our own beside the target: reserved by QTemporaryFile, then handed to libxlsxwriter.
    QTemporaryFile reserve(QDir(target.absolutePath()).filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!reserve.open())
        return fail(QStringLiteral("cannot write in %1").arg(target.absolutePath()));
    const QString temporary = reserve.fileName();
    reserve.close();
    const QByteArray nativeTemporary = QFile::encodeName(temporary);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; memory stays flat for long lists
    lxw_workbook *workbook = workbook_new_opt(nativeTemporary.constData(), &options);
    if (!workbook)
        return fail(QStringLiteral("cannot create the workbook"));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *text = workbook_add_format(workbook);
    format_set_num_format(text, "@");
    bool ok = sheet != nullptr;
    for (int r = 0; ok && r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        for (int c = 0; ok && c < row.size(); ++c) {
            const QByteArray utf8 = row[c].toUtf8();
            ok = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), text) == LXW_NO_ERROR;
        }
    }
    const lxw_error closed = workbook_close(workbook);
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(temporary);
        return fail(QString::fromUtf8(lxw_strerror(closed)));
    }
    // The reserved name was private to us; the workbook is an ordinary file of the user.
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // rename(2) replaces the old workbook in one step.
    if (std::rename(nativeTemporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        return fail(QStringLiteral("cannot replace %1").arg(target.fileName()));
    }
    return true;
#endif
}
