#pragma once
#include "draws/number/ImportColumns.h"

#include <QDialog>
#include <functional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QTableWidget;
class SequenceScope;
class SheetTable;

// Asks which column of a spreadsheet holds the participants: the first rows in a preview table, the
// column chosen by a click on its header or in the combo box (the phone-like column is chosen at first),
// the row the data starts at (below a title and the caption row, guessed from the content, chosen in its
// box or by a click on a row's number; the rows above it are shaded in the preview and not imported), and
// how many entries the choice gives.
// Chinese or English, in the look of the system's dialogs.
class ColumnChooser : public QDialog
{
    Q_OBJECT
public:
    // Rows of the preview: enough to show the data below the title rows the guess looks at.
    static constexpr int previewRows() { return 20 + ImportColumns::maxTitleRows(); }
    // Columns offered at the most (a sheet may reach column XFD).
    static constexpr int maxColumns() { return ImportColumns::offeredColumns(); }

    ColumnChooser(const SheetTable &table, const QString &fileName, int language, QWidget *parent = nullptr);

    int column() const;
    void setColumn(int column);
    // The first row imported, 0 = the table's first row (the box and the preview count from 1); one of the
    // preview's rows.
    int firstRow() const;
    void setFirstRow(int row);
    qint64 entryCount() const;

    QTableWidget *preview() const { return m_preview; }
    QComboBox *columnBox() const { return m_columnBox; }
    QComboBox *firstRowBox() const { return m_firstRowBox; }

    // Shows the dialog (application-modal, without a loop of its own) and waits on the scope for the
    // operator; true for OK with a column that gives entries, false also when the scope closed. Under test an
    // answer function stands in for the operator: it gets the dialog, may work its controls, and returns
    // whether OK was pressed.
    QCoro::Task<bool> ask(SequenceScope &scope);
    using Answer = std::function<bool(ColumnChooser &)>;
    static void setAnswer(Answer answer);

private:
    void showChoice();
    static QString columnName(int column);

    const SheetTable &m_table;
    int m_language;
    QTableWidget *m_preview = nullptr;
    QComboBox *m_columnBox = nullptr;
    QComboBox *m_firstRowBox = nullptr;
    QLabel *m_countLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
