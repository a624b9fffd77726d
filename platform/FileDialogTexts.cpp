/*
 * Rewrites two columns of a file list as they are read and leaves the source model untouched. The
 * display text of the kind and date columns goes through kindText() and dateText(); other roles
 * and columns fall through to the source, as does a date that cannot be read.
 */
#include "platform/FileDialogTexts.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {

// The columns of QFileSystemModel.
constexpr int kKindColumn = 2;
constexpr int kDateColumn = 3;

} // namespace

FileDialogTexts::FileDialogTexts(QObject *parent) : QIdentityProxyModel(parent) {}

QVariant FileDialogTexts::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid()) {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (index.column() == kKindColumn) {
            // A file is named by its suffix, as a Chinese desktop names it; the system's descriptions of file
            // kinds are English only.
            const QFileInfo info = files ? files->fileInfo(mapToSource(index)) : QFileInfo();
            // suffix() is what follows the last dot, so "a.tar.gz" reads "gz 文件".
            if (files && info.isFile())
                return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix() + QStringLiteral(" 文件");
            return kindText(QIdentityProxyModel::data(index, role).toString());
        }
        if (index.column() == kDateColumn) {
            if (files) {
                // The file model knows only its own indexes, hence mapToSource.
                const QDateTime when = files->lastModified(mapToSource(index));
                if (when.isValid())
                    return dateText(when);
            }
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QString FileDialogTexts::kindText(const QString &qtKind)
{
    if (qtKind == QLatin1String("Folder"))
        return QStringLiteral("文件夹");
    if (qtKind == QLatin1String("File"))
        return QStringLiteral("文件");
    // " File" is five characters: "TXT File" becomes "TXT 文件". The leading space keeps a bare
    // "File" out of this branch.
    if (qtKind.endsWith(QLatin1String(" File")))
        return qtKind.chopped(5) + QStringLiteral(" 文件");
    if (qtKind == QLatin1String("Drive"))
        return QStringLiteral("驱动器");
    return qtKind;
}

QString FileDialogTexts::dateText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy/M/d HH:mm"));
}
