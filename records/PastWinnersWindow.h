#pragma once
#include <QDateTime>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string_view>

class PastWinnersReader;
class PictureButton;
class SharedWinnersWorker;
class QLabel;
class QLineEdit;
class QTableView;
class WinnersBackend;
class WinnersExportJob;

// Every win saved in the winners database ("Winrecord.edb", or the table of a shared server with the
// wins of every station), for winners who come back on a later day. Read only.
//
// Opening reads the records in stored order, slice by slice, the first rows showing at once and the
// window painting and the console staying usable between two slices; the database is let go once every
// record is read, and the rows are then sorted by number as text, once. The rows are kept in packed
// columns (PastWinnersRows) behind a model, so a million rows take tens of megabytes and no widgets.
class PastWinnersWindow : public QWidget
{
    Q_OBJECT
public:
    enum Column { NumberColumn, ClassColumn, NameColumn, ClaimedColumn, ClaimantColumn, DateColumn, ColumnCount };

    // The winners of the back end; exports go to the run directory by default. A shared back end is read
    // on its worker (the window makes one when none is given: the back end is then the window's alone).
    PastWinnersWindow(std::shared_ptr<WinnersBackend> backend, const QString &runDirectory, QWidget *parent = nullptr,
                      SharedWinnersWorker *worker = nullptr);
    // The local file "Winrecord.edb" of the run directory.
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
    // The console's language for the window's own captions (1 Chinese, 2 English); its messages stay Chinese.
    void setLanguage(int language);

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

    struct WorkerRead;
    void readTable();
    void appendChunk();
    void readOnWorker();
    void requestTexts();
    void showCount();
    void releaseWorkerRead();
    void finishLoading();
    void showProgress();
    void describeExportTips(bool english);
    void sayCannotRead(const QString &details = QString());
    void findAndShow(const QString &typed);

    std::shared_ptr<WinnersBackend> m_backend;
    QString m_runDirectory;
    std::unique_ptr<PastWinnersReader> m_reader;
    QPointer<SharedWinnersWorker> m_worker;
    std::unique_ptr<SharedWinnersWorker> m_ownWorker;
    std::shared_ptr<WorkerRead> m_workerRead; // the reader on the worker, touched only there
    qint64 m_total = 0;
    std::function<QDateTime(std::string_view)> m_dateOf;
    Model *m_model = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_header = nullptr;
    PictureButton *m_close = nullptr;
    QLabel *m_searchLabel = nullptr;
    int m_language = 1;
    QLineEdit *m_search = nullptr;
    QLabel *m_progress = nullptr;
    PictureButton *m_exportAll = nullptr;
    PictureButton *m_exportFound = nullptr;
    QPointer<WinnersExportJob> m_exportJob;
    QPixmap m_background;

    bool m_loaded = false;
    QString m_waitingSearch; // null: no search waits for the load

    bool m_closed = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
