#pragma once
#include "formats/SpreadsheetReader.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Participants from a spreadsheet (.xlsx, .xls, .csv). The file is read on a worker thread while the
// console keeps painting; when that takes a moment a progress window with a cancel button appears. The
// operator then picks the column in a ColumnChooser, and its entries are written as the participant
// list file, which the draw reads like any imported text list.
//
// Any failure is told to the operator and leaves the previous list as it was: the file is replaced only
// once a whole new list has been written.
class SpreadsheetImport
{
public:
    // Returns listPath once the list is written there; nullopt when the operator cancelled or the file
    // could not be used (after a message).
    static std::optional<QString> run(QWidget *owner, const QString &spreadsheetPath, const QString &listPath,
                                      int language);

    // Reads the spreadsheet with the progress window; the table is complete when the result is None.
    static SpreadsheetReader::Error readWithProgress(QWidget *owner, const QString &path, int language,
                                                     SheetTable &table, QString *detail);

    // Runs job on a worker thread while the GUI thread keeps painting; when it takes a moment an
    // application-modal progress window (heading, file, bar, cancel) shows how far the job reports it
    // is. The job's progress function returns false once cancel was pressed. False when cancelled.
    using Progress = std::function<bool(int permille)>;
    static bool runWithProgress(QWidget *owner, int language, const QString &heading, const QString &path,
                                const std::function<void(const Progress &)> &job);

    // What the operator is told about a failure (error is not None or Cancelled).
    static QString errorText(SpreadsheetReader::Error error, const QString &path, const QString &detail, int language);
    static QString title(int language);
};
