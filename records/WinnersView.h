#pragma once
#include <QTableView>

class WinnersList;

// The report-style view of the winners list: five fixed columns, whole-row selection, uniform row
// heights so that tens of thousands of rows scroll smoothly.
class WinnersView : public QTableView
{
    Q_OBJECT
public:
    explicit WinnersView(WinnersList *list, QWidget *parent = nullptr);

    // The current row, or -1 when none is selected.
    int currentRowIndex() const;

signals:
    // A row was activated (double-click or Enter on a row).
    void rowActivated(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
