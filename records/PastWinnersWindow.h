#pragma once
#include <QDateTime>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class PictureButton;
class QLabel;
class QLineEdit;
class QTableView;
class TableStore;
class WinnersExportJob;

// Every win saved in "Winrecord.edb", for winners who come back on a later day. Read only.
//
// Opening reads the table slice by slice, the window painting and the console staying usable between
// two slices, and closes it once every record is read; the rows are then sorted by number as text (the
// keys of each slice are ordered as it arrives, so the final sort is short). The list view works on a
// model, so a hundred thousand rows cost no widgets.
class PastWinnersWindow : public QWidget
{
    Q_OBJECT
public:
    enum Column { NumberColumn, ClassColumn, NameColumn, ClaimedColumn, ClaimantColumn, DateColumn, ColumnCount };

    explicit PastWinnersWindow(const QString &runDirectory, QWidget *parent = nullptr);
    ~PastWinnersWindow() override;

    // The date as "%d年%d月%d日", followed by the time only as far as it is not zero: "%d时%d分%d秒" when
    // the seconds are not zero, else "%d时%d分" when the minutes are not, else "%d时" when the hour is not.
    static QString dateText(const QDateTime &moment);

    bool isLoaded() const { return m_loaded; }
    int rowCount() const;
    QStringList rowCells(int row) const;
    // The current row, or -1.
    int currentRowIndex() const;
    QTableView *listView() const { return m_view; }
    QLineEdit *searchEdit() const { return m_search; }

public slots:
    // Finds the first row of the typed number, makes it current and clears the box. While the table
    // still loads, the search waits for the load to end.
    void search();
    // Writes every row, or every row of the current row's number, to a spreadsheet file.
    void exportAll();
    void exportFound();

signals:
    // Every record is in the list and the list is sorted.
    void loaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class Model;

    void readTable();
    void appendChunk();
    void finishLoading();
    void showProgress();
    void findAndShow(const QString &typed);

    QString m_runDirectory;
    std::unique_ptr<TableStore> m_store;
    Model *m_model = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_header = nullptr;
    PictureButton *m_close = nullptr;
    QLabel *m_searchLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_progress = nullptr;
    PictureButton *m_exportAll = nullptr;
    PictureButton *m_exportFound = nullptr;
    QPointer<WinnersExportJob> m_exportJob;
    QPixmap m_background;

    struct Pending;
    std::unique_ptr<Pending> m_pending;
    bool m_loaded = false;
    QString m_waitingSearch; // null: no search waits for the load

    bool m_closed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
