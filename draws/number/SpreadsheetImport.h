#pragma once
#include "formats/SpreadsheetReader.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;
class SequenceScope;

// Participants from a spreadsheet (.xlsx, .xls, .ods, .csv; what it is comes from its content), as a sequence on the caller's scope. The file is read
// on a worker thread while the console keeps painting; when that takes a moment a progress window with a cancel button
// appears. The operator then picks the column in a ColumnChooser, and its entries are written as the participant list
// file, which the draw reads like any imported text list.
//
// Any failure is told to the operator and leaves the previous list as it was: the file is replaced only
// once a whole new list has been written.
class SpreadsheetImport
{
public:
    // Answers listPath once the list is written there; nullopt when the operator cancelled, the file could
    // not be used (after a message) or the scope closed (the work is then dropped as at a cancel).
    static QCoro::Task<std::optional<QString>> run(SequenceScope &scope, QWidget *owner, QString spreadsheetPath,
                                                   QString listPath, int language);

    struct Read
    {
        SpreadsheetReader::Error error = SpreadsheetReader::Error::None;
        SheetTable table; // complete when error is None
        QString detail;
    };
    // Reads the spreadsheet with the progress window on a worker.
    static QCoro::Task<std::shared_ptr<Read>> readWithProgress(SequenceScope &scope, QWidget *owner, QString path,
                                                               int language);

    // A job's hold on its progress and its end, shared with the GUI thread.
    class Control
    {
    public:
        struct State;
        explicit Control(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        // How far the job is, in thousandths; false once the operator cancelled.
        bool progress(int permille);
        // Asked just before the job makes its work final (renames its file into place): false when the
        // operator cancelled first, and then the job must leave everything as it was. Once it answered true
        // a cancel comes too late: the job's result stands and the operator is told so.
        bool claimCommit();

    private:
        std::shared_ptr<State> m_state;
    };
    struct Outcome
    {
        bool finished = false;      // the job ran to its end (else it was cancelled)
        bool cancelTooLate = false; // cancel was pressed once the job had claimed its commit
    };
    // Runs job on a worker thread while the GUI thread keeps painting; when it takes a moment an
    // application-modal progress window (heading, file, bar, cancel) shows how far the job reports it
    // is. A cancel, and the scope closing, answer at once: the GUI thread never waits for the worker, which
    // ends by itself when it next reports its progress. So the job must own (or share) everything it touches.
    static QCoro::Task<Outcome> runWithProgress(SequenceScope &scope, QWidget *owner, int language, QString heading,
                                                QString path, std::function<void(Control &)> job);

    // What the operator is told about a failure (error is not None or Cancelled).
    static QString errorText(SpreadsheetReader::Error error, const QString &path, const QString &detail, int language);
    static QString title(int language);
};
