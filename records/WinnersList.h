#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One prize won in this run: number, prize class, prize name, claimed flag ("否" or "是"), claimant.
struct WinnerRow
{
    QString number;
    QString prizeClass;
    QString prizeName;
    QString claimed = QStringLiteral("否");
    QString claimant;
};

// The winners of the current run, in the order of the wins. Rows are only ever appended; the
// redemption desk rewrites the claimed flag and the claimant's name.
class WinnersList : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NumberColumn, ClassColumn, NameColumn, ClaimedColumn, ClaimantColumn, ColumnCount };

    explicit WinnersList(QObject *parent = nullptr);

    // Appends a row (claimed "否", no claimant) and returns its index.
    int appendWinnerRow(const QString &number, const QString &prizeClass, const QString &prizeName);
    int count() const { return static_cast<int>(m_rows.size()); }
    const WinnerRow &row(int index) const { return m_rows.at(index); }
    const QList<WinnerRow> &rows() const { return m_rows; }
    void setClaim(int index, const QString &claimed, const QString &claimant);

    static QString headerText(int column);
    static int columnWidth(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void rowAppended(int index);
    void claimChanged(int index);

protected:
    // Restores rows kept from an earlier run that did not end with a save.
    void restoreRows(const QList<WinnerRow> &rows);

private:
    QList<WinnerRow> m_rows;
};
