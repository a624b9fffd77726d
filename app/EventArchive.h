#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// The event file that takes an event to a standby computer: one zip archive with the setup of every panel
// ("event.json", as EventKeeper keeps it), the participant lists (the number draw's lists, the photo sign-in
// table), the advertising list with its pictures and the
// voice list with its sound files. The winners database, the journal, the daily counters and the seals stay where
// they are: they belong to the computer that drew.
//
// Inside: "manifest.json" ({"format": "prizedraw-event-archive", "version": 1, "lists": [...], "advertising":
// [...], "voice": {"rows": [[file, time]...], "files": [...]}}), "event.json", "lists/<name>", "ads/0001.jpg"...
// in list order, "voice/<name>". Both directions run on a worker: they only read and write files.
class EventArchive
{
public:
    static constexpr int kVersion = 1;
    static QString fileFilter(int language = 1)
    {
        return language == 2 ? QStringLiteral("Event files (*.zip)") : QStringLiteral("活动文件 (*.zip)");
    }
    // The participant lists the archive may carry, by their names in the data folder: the number draw's three and
    // the photo sign-in table.
    static const QStringList &listNames();

    struct Source
    {
        QByteArray event;                         // the keeper's event file
        QList<QPair<QString, QString>> lists;     // name in listNames() → path of the file
        QStringList pictures;                     // the advertising list: picture paths in order
        QList<QPair<QString, QString>> voiceRows; // the voice list: file name, play time
        QString voiceDirectory;                   // where the voice list's files are
    };

    struct Contents
    {
        QJsonObject event;
        QStringList lists;    // names of the lists written to the staging folder's "lists"
        QStringList pictures; // file names in the staging folder's "ads", in list order
        QList<QPair<QString, QString>> voiceRows;
        QStringList voiceFiles; // file names in the staging folder's "voice"
    };

    // done of total, now and then; false stops the work.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Writes the archive whole (the target stays as it was on failure). *missing counts pictures and voice files
    // that were not found and left out.
    static bool write(const QString &target, const Source &source, const Progress &progress, QString *error,
                      int *missing = nullptr);

    enum class ReadResult { Ok, NotAnEvent, Newer, Damaged, Cancelled };
    // Checks the archive and unpacks it into stagingDir (lists/, ads/, voice/); nothing else is touched.
    static ReadResult read(const QString &archive, const QString &stagingDir, Contents *contents,
                           const Progress &progress, QString *error);
};
