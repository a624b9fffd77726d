#pragma once
#include <QIdentityProxyModel>

// What Qt's own file dialog shows of each file, in Chinese: Qt's translations leave the kind of a folder ("Folder")
// and of a file ("plain text document") in English, and the dates follow the system's locale ("3 Jan 2027"). Laid
// between the dialog and its file list while the console speaks Chinese; the names and sizes pass unchanged.
class FileDialogTexts : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit FileDialogTexts(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;

    // Qt's kind of an entry that is no plain file: "Folder" → "文件夹", "Drive" → "驱动器"; any other as it is.
    static QString kindText(const QString &qtKind);
    // A modification time as a Chinese desktop writes it: "2027/1/3 18:05".
    static QString dateText(const QDateTime &when);
};
