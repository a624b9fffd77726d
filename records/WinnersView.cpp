#include "records/WinnersView.h"

#include "records/WinnersList.h"

#include <QHeaderView>
#include <QKeyEvent>

WinnersView::WinnersView(WinnersList *list, QWidget *parent) : QTableView(parent)
{
    setModel(list);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(true);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < WinnersList::ColumnCount; ++c)
        setColumnWidth(c, WinnersList::columnWidth(c));
    // The last column takes the width left, and gives up what the vertical scroll bar needs when it comes, so no
    // horizontal bar appears with it and covers the last row.
    horizontalHeader()->setSectionResizeMode(WinnersList::ColumnCount - 1, QHeaderView::Stretch);
    // A double-click, never a single click: a desktop set to activate on one click would otherwise open
    // the claim panel whenever the operator merely picks a row.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
}

void WinnersView::keyPressEvent(QKeyEvent *event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad. Neither reaches the base
    // class, even when there is no current row.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentIndex().isValid())
            emit rowActivated(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

int WinnersView::currentRowIndex() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}
