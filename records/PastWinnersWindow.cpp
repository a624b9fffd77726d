/*
 * Shows the saved winners in a frameless window that fills while the event loop runs, then lets
 * the operator search and export them. Loading starts from a zero timer set in the constructor and
 * takes one of two paths: with a worker, batches of texts are requested there and handed back;
 * without one, timed slices read on the window's own thread. Both paths append to the model's
 * packed rows, announce them with showNewRows and end in finishLoading. That step sorts by number,
 * sets m_loaded, which search and export depend on, and runs a search that was waiting. Closing
 * sets m_closed, which the loading callbacks test before they go on.
 */
#include "records/PastWinnersWindow.h"

#include "components/PictureButton.h"
#include "formats/Gbk.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "records/LocalWinnersBackend.h"
#include "records/PastWinnersReader.h"
#include "records/PastWinnersRows.h"
#include "records/SharedWinnersWorker.h"
#include "records/WinnersBackend.h"
#include "records/WinnersExportJob.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>

namespace {

// Records are read this many at a time, for as long as one slice of the event loop allows.
constexpr int kReadRows = 8192;
// The time is tested between batches, so a slice can run past this by as much as one batch takes.
constexpr int kSliceMs = 40;
// Both the top edge of the list and the lower limit of the area the window is dragged by; the two
// must stay the same height as the header strip.
constexpr int kHeaderHeight = 42;

// The name is the file name without its ending; the hover picture of a button has the same name
// with "_hot" added.
QPixmap picture(const char *name)
{
    return QPixmap(QStringLiteral(":/pictures/redemption/%1.png").arg(QLatin1String(name)));
}

} // namespace

// Table model over the packed rows. Reading and showing are separate steps: rows may already hold
// more records than shown, and the view learns of them only through showNewRows. Every visible row
// number goes through stored() to reach its record.
class PastWinnersWindow::Model : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    PastWinnersRows rows;
    // Place i shows stored row order[i] once sorted; until then rows show in stored order.
    std::vector<quint32> order;
    // Set together with order. No rows may be added after that, because order has no entry for
    // them and stored() would index past its end.
    bool sorted = false;
    // The row count the view has been told. It may change only between beginInsertRows and
    // endInsertRows, as Qt requires of a model.
    int shown = 0;
    int language = 1;

    // With order {2, 0, 1}, visible row 0 shows stored row 2 once sorted; before the sort it shows
    // stored row 0.
    qsizetype stored(int row) const { return sorted ? static_cast<qsizetype>(order[static_cast<size_t>(row)]) : row; }

    // The rows the reader added since the last call become visible.
    void showNewRows()
    {
        const int now = static_cast<int>(rows.size());
        // An empty batch must stop here: beginInsertRows with a last row before the first is not a
        // valid range.
        if (now == shown)
            return;
        beginInsertRows(QModelIndex(), shown, now - 1);
        shown = now;
        endInsertRows();
    }

    // By number as text, case-sensitive, ascending; current follows its row.
    void sortByNumber(int *current)
    {
        // The stored row is taken before order is replaced, since the visible number means
        // something else afterwards. With order becoming {2, 0, 1}, current row 0 is stored row 0
        // and is found again at place 1.
        const qsizetype currentStored = *current >= 0 ? stored(*current) : -1;
        beginResetModel();
        order = rows.orderByNumber();
        sorted = true;
        endResetModel();
        *current = -1;
        // Without a current row the loop does not run and -1 stays.
        for (size_t i = 0; currentStored >= 0 && i < order.size(); ++i) {
            if (order[i] == currentStored) {
                *current = static_cast<int>(i);
                break;
            }
        }
    }

    // A flat table: a valid parent has no children, so both counts are 0 below the top level.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : shown; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The tooltip gives the same text as the cell, so a text cut off by its column can still
        // be read in full. A cell is turned into text only when the view asks for it.
        if (!index.isValid() || index.row() >= shown || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return rows.cell(stored(index.row()), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Both lists follow the order of the Column enum and need one entry per column, because
        // section indexes them directly.
        static const char *const headers[] = {"    手机号", "奖  项", "奖品名", "领取否", "领取人姓名", "日期"};
        static const char *const english[] = {"    Phone", "Prize", "Prize name", "Claimed", "Claimant", "Date"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
            return QString::fromUtf8(language == 2 ? english[section] : headers[section]);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
};

PastWinnersWindow::PastWinnersWindow(const QString &runDirectory, QWidget *parent)
    : PastWinnersWindow(std::make_shared<LocalWinnersBackend>(runDirectory), runDirectory, parent)
{
}

PastWinnersWindow::PastWinnersWindow(std::shared_ptr<WinnersBackend> backend, const QString &runDirectory,
                                     QWidget *parent, SharedWinnersWorker *worker)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_backend(std::move(backend)),
      m_runDirectory(runDirectory), m_worker(worker)
{
    // A shared back end is read through a worker even when the caller gave none; the window then
    // owns one. A worker passed in belongs to the caller and is only pointed to.
    if (!m_worker && m_backend->isShared()) {
        m_ownWorker = std::make_unique<SharedWinnersWorker>(m_backend);
        m_worker = m_ownWorker.get();
    }
    setObjectName(QStringLiteral("PastWinnersWindow"));
    setWindowTitle(QStringLiteral("以往中奖记录"));
    // Closing also deletes the window, so anything that must outlive it cannot hold on to its
    // members.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(984, 455);
    m_background = picture("past_background");

    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("以往图片框"));
    m_header->setGeometry(2, 2, 980, 40);
    m_header->setPixmap(picture("past_header"));

    m_close = new PictureButton(this);
    m_close->setObjectName(QStringLiteral("导航头关闭"));
    m_close->setGeometry(946, 6, 32, 32);
    m_close->setNormalPicture(picture("close"));
    m_close->setHotPicture(picture("close_hot"));
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);

    m_model = new Model(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("以往号码中奖记录"));
    m_view->setGeometry(2, kHeaderHeight, 980, 371);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Starting widths in column order; together 978 of the view's 980 pixels.
    static const int widths[ColumnCount] = {160, 120, 242, 100, 176, 180};
    for (int c = 0; c < ColumnCount; ++c)
        m_view->setColumnWidth(c, widths[c]);
    // The date column takes the width left, down to what the vertical scroll bar leaves: no horizontal bar comes
    // with it over the last row.
    m_view->horizontalHeader()->setSectionResizeMode(ColumnCount - 1, QHeaderView::Stretch);

    m_searchLabel = new QLabel(QStringLiteral("请输入手机号"), this);
    m_searchLabel->setObjectName(QStringLiteral("透明标签4"));
    m_searchLabel->setGeometry(20, 421, 100, 26);
    m_searchLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #ffe9b0; font-size: 14px; font-weight: bold; background: transparent; }"));

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("兑奖查询编辑框2"));
    m_search->setGeometry(124, 420, 240, 28);
    // Enter serves numbers of other lengths, which the automatic lookup below does not start.
    connect(m_search, &QLineEdit::returnPressed, this, &PastWinnersWindow::search);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // An 11-digit mobile number is looked up as soon as its last digit is typed.
        if (Gbk::byteLength(text) == 11)
            search();
    });

    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("loadProgress"));
    m_progress->setGeometry(690, 421, 280, 26);
    m_progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progress->setStyleSheet(QStringLiteral("QLabel { color: #f2d9a0; font-size: 12px; background: transparent; }"));

    m_exportAll = new PictureButton(this);
    m_exportAll->setObjectName(QStringLiteral("全部导出按钮"));
    m_exportAll->setGeometry(380, 416, 120, 36);
    m_exportAll->setNormalPicture(picture("export_all"));
    m_exportAll->setHotPicture(picture("export_all_hot"));
    m_exportFound = new PictureButton(this);
    m_exportFound->setObjectName(QStringLiteral("导出查询按钮"));
    m_exportFound->setGeometry(506, 416, 150, 36);
    m_exportFound->setNormalPicture(picture("export_found"));
    m_exportFound->setHotPicture(picture("export_found_hot"));
    describeExportTips(false);
    connect(m_exportAll, &QAbstractButton::clicked, this, &PastWinnersWindow::exportAll);
    connect(m_exportFound, &QAbstractButton::clicked, this, &PastWinnersWindow::exportFound);
    // The export waits for the whole table; the rows of one number need a row that is current.
    const auto updateExport = [this] {
        // Runs on three signals, because the answer depends on both m_loaded and the current row,
        // and these change at different times.
        m_exportAll->setEnabled(m_loaded);
        m_exportFound->setEnabled(m_loaded && currentRowIndex() >= 0);
    };
    updateExport();
    connect(this, &PastWinnersWindow::loaded, this, updateExport);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, updateExport);
    // A model reset clears the current row without a currentChanged signal, so the reset itself
    // has to refresh the buttons.
    connect(m_model, &QAbstractItemModel::modelReset, this, updateExport);

    // The loading starts once the window had its chance to appear.
    QTimer::singleShot(0, this, &PastWinnersWindow::readTable);
}

PastWinnersWindow::~PastWinnersWindow()
{
    // Covers a window deleted without being closed. After closeEvent the holder is already empty
    // and nothing is posted.
    releaseWorkerRead();
}

// The reader of a shared back end and its connection: made, used and let go on the worker.
struct PastWinnersWindow::WorkerRead
{
    std::unique_ptr<PastWinnersReader> reader;
};

// Lets the reader go on the worker instead of on the window's thread. The job takes over the
// shared holder, so it stays valid even if the window is gone before the job runs. Calling this
// again does nothing.
void PastWinnersWindow::releaseWorkerRead()
{
    if (m_workerRead && m_worker)
        m_worker->post([read = std::move(m_workerRead)](WinnersBackend &) { read->reader.reset(); });
    m_workerRead.reset();
}

void PastWinnersWindow::readOnWorker()
{
    struct Opened
    {
        bool ok = false;
        qint64 total = 0;
        QString details;
        PastWinnersRows::DateReader dateOf;
    };
    // The jobs share this holder by value rather than reaching it through the window, which may
    // close while a job waits.
    auto read = std::make_shared<WorkerRead>();
    m_workerRead = read;
    m_worker->post<Opened>(
        [read](WinnersBackend &backend) {
            Opened opened;
            read->reader = backend.openPastWinners();
            opened.ok = static_cast<bool>(read->reader);
            if (opened.ok) {
                opened.total = read->reader->total();
                opened.dateOf = read->reader->dateReader();
            } else {
                // The error text is fetched in the same job as the failed opening and travels back
                // with the result, so the window's thread does not ask the back end for it.
                opened.details = backend.lastError();
            }
            return opened;
        },
        this,
        [this](Opened opened) {
            if (m_closed)
                return;
            if (!opened.ok) {
                // A failed opening still goes through finishLoading: the list counts as loaded,
                // though empty, and a waiting search gets its answer.
                releaseWorkerRead();
                sayCannotRead(opened.details);
                finishLoading();
                return;
            }
            // On this path m_reader stays null, so showProgress takes the total from here.
            m_total = opened.total;
            m_model->rows.reserve(m_total);
            m_dateOf = opened.dateOf;
            showProgress();
            requestTexts();
        });
}

// Reads one batch on the worker and, while batches come back full, asks for the next. A short
// batch marks the end: 20000 records arrive as 8192, 8192 and 3616, while 16384 need a third
// request that returns 0.
void PastWinnersWindow::requestTexts()
{
    struct Texts
    {
        std::vector<std::string> cells;
        qint64 read = 0;
    };
    std::shared_ptr<WorkerRead> read = m_workerRead;
    if (!read)
        return;
    m_worker->post<Texts>(
        [read](WinnersBackend &) {
            Texts texts;
            texts.cells.reserve(kReadRows * 6);
            // A reader already let go counts as the end of the records, not as a failure.
            texts.read = read->reader ? read->reader->readTexts(texts.cells, kReadRows) : 0;
            // Also true for 0 and for -1, so the reader is destroyed here on the worker as soon as
            // there is nothing more to ask it.
            if (texts.read < kReadRows)
                read->reader.reset();
            return texts;
        },
        this,
        [this](Texts texts) {
            if (m_closed)
                return;
            // The next batch is read on the worker while this one goes into the list.
            if (texts.read == kReadRows)
                requestTexts();
            // Counted from the cells and not from texts.read, which is -1 after a failure: whole
            // records that were delivered before it are still listed.
            const qint64 rows = static_cast<qint64>(texts.cells.size() / 6);
            for (qint64 i = 0; i < rows; ++i) {
                const std::string *c = &texts.cells[static_cast<size_t>(i * 6)];
                m_model->rows.append(c[0], c[1], c[2], c[3], c[4], c[5], m_dateOf);
            }
            m_model->showNewRows();
            if (texts.read == kReadRows) {
                showProgress();
                return;
            }
            // The worker has already destroyed the reader by now, so dropping the holder here does
            // not destroy it on the window's thread.
            m_workerRead.reset();
            if (texts.read < 0)
                sayCannotRead();
            finishLoading();
        });
}

QString PastWinnersWindow::dateText(const QDateTime &moment)
{
    return Clock::dateTimeText(moment);
}

int PastWinnersWindow::rowCount() const
{
    return m_model->shown;
}

// The row is a visible place, not a stored number; outside the shown rows the list is empty.
QStringList PastWinnersWindow::rowCells(int row) const
{
    return row >= 0 && row < m_model->shown ? m_model->rows.cells(m_model->stored(row)) : QStringList();
}

// The visible place of the current row, or -1 when there is none.
int PastWinnersWindow::currentRowIndex() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void PastWinnersWindow::readTable()
{
    if (m_closed)
        return;
    if (m_worker) {
        readOnWorker();
        return;
    }
    // Opening the database runs on this thread and can block it, so the window is painted first
    // instead of staying blank meanwhile.
    if (isVisible())
        repaint();
    m_reader = m_backend->openPastWinners();
    if (!m_reader) {
        sayCannotRead();
        finishLoading();
        return;
    }
    appendChunk();
}

// Reads one slice on the window's thread, then queues itself again so that input and painting get
// their turn in between.
void PastWinnersWindow::appendChunk()
{
    if (m_closed || !m_reader)
        return;
    QElapsedTimer slice;
    slice.start();
    // The first slice is one batch, so the first rows show at once.
    const bool first = m_model->shown == 0;
    qint64 read = 0;
    do {
        // Appends straight into the model's rows; the view hears of them only after the loop, in
        // one insertion for the whole slice.
        read = m_reader->readSome(m_model->rows, kReadRows);
    } while (!first && read == kReadRows && slice.elapsed() < kSliceMs);
    m_model->showNewRows();
    // Catches the end and the failure alike, since -1 is also less than a full batch. A total that
    // is a whole number of batches ends with one more read that returns 0.
    if (read < kReadRows) {
        m_reader.reset();
        // A server gone or a damaged file half way: the rows read so far stay, and the operator is told.
        if (read < 0)
            sayCannotRead();
        finishLoading();
        return;
    }
    showProgress();
    QTimer::singleShot(0, this, &PastWinnersWindow::appendChunk);
}

// The details are shown only for a shared back end. They are joined after arg() has filled in the
// name, so a percent sign in them is not taken for a placeholder.
void PastWinnersWindow::sayCannotRead(const QString &details)
{
    if (m_backend->isShared()) {
        Dialogs::show(
            this,
            QStringLiteral("无法连接共享中奖数据库（%1），不能显示以往的中奖记录。").arg(m_backend->displayName()) +
                (details.isEmpty() ? QString() : QStringLiteral("\n\n详情：") + details),
            QStringLiteral("错误"), MessageIcon::Error);
    } else {
        Dialogs::show(this, QStringLiteral("无法打开中奖记录数据库.“Winrecord.edb”！"), QStringLiteral("错误"),
                      MessageIcon::Error);
    }
}

void PastWinnersWindow::describeExportTips(bool english)
{
    // In Chinese each tip carries its English line too.
    const QString all = QStringLiteral("Export every past winner to an Excel workbook (.xlsx) or a CSV file");
    const QString found = QStringLiteral("Export only the wins of the number found (the selected row's number)");
    m_exportAll->setToolTip(english ? all : QStringLiteral("把全部以往中奖记录导出为 Excel 表格（.xlsx）或 CSV 文件\n") + all);
    m_exportFound->setToolTip(english ? found
                                      : QStringLiteral("只导出查到的号码（当前选中行的号码）的全部中奖记录\n") + found);
}

// 2 selects English, any other value Chinese. Texts already on screen are set again here, so the
// language can change during loading as well as after it.
void PastWinnersWindow::setLanguage(int language)
{
    m_language = language;
    const bool english = language == 2;
    setWindowTitle(english ? QStringLiteral("Past winners") : QStringLiteral("以往中奖记录"));
    m_searchLabel->setText(english ? QStringLiteral("Phone number") : QStringLiteral("请输入手机号"));
    const char *all = english ? "export_all_en" : "export_all";
    const char *found = english ? "export_found_en" : "export_found";
    m_exportAll->setNormalPicture(picture(all));
    // For "export_all_en" this loads "export_all_en_hot". The joined name is a temporary that
    // lives until the statement ends, long enough for the call.
    m_exportAll->setHotPicture(picture((QByteArray(all) + "_hot").constData()));
    m_exportFound->setNormalPicture(picture(found));
    m_exportFound->setHotPicture(picture((QByteArray(found) + "_hot").constData()));
    describeExportTips(english);
    m_model->language = language;
    // The header keeps showing the old titles until it is told to ask the model again.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (m_loaded)
        showCount();
    else
        showProgress();
}

void PastWinnersWindow::showProgress()
{
    const qint64 total = m_reader ? m_reader->total() : m_total;
    m_progress->setText(m_language == 2 ? QStringLiteral("Loading %1 / %2").arg(m_model->shown).arg(total)
                                        : QStringLiteral("正在载入 %1 / %2").arg(m_model->shown).arg(total));
}

void PastWinnersWindow::showCount()
{
    m_progress->setText(m_language == 2 ? QStringLiteral("%1 wins in all").arg(rowCount())
                                        : QStringLiteral("共 %1 条中奖记录").arg(rowCount()));
}

void PastWinnersWindow::finishLoading()
{
    // Read before the sort, because the model reset makes the view forget its current row; the
    // same record is then selected again at its new place.
    int current = currentRowIndex();
    m_model->sortByNumber(&current);
    if (current >= 0) {
        const QModelIndex index = m_model->index(current, 0);
        m_view->setCurrentIndex(index);
        m_view->selectRow(current);
        m_view->scrollTo(index);
    }
    showCount();
    // Must be set before the signal: the button update connected to loaded reads it and would
    // leave the export buttons disabled.
    m_loaded = true;
    emit loaded();
    // A number typed or scanned while the table loaded is looked up now, among every row.
    if (!m_waitingSearch.isNull()) {
        const QString typed = m_waitingSearch;
        // Emptied before the search runs, so the same text is not looked up a second time.
        m_waitingSearch = QString();
        findAndShow(typed);
    }
}

void PastWinnersWindow::search()
{
    const QString typed = m_search->text();
    // Clearing is a text change too; an empty text starts no search.
    m_search->clear();
    // Only the latest text waits. A null string means that nothing waits, so a null text is stored
    // as an empty one to keep the request.
    if (!m_loaded) {
        // The first match may still be on its way: the search waits for the whole table.
        m_waitingSearch = typed.isNull() ? QStringLiteral("") : typed;
        return;
    }
    findAndShow(typed);
}

// Scans from the top in the order shown, so of several wins with the same number the uppermost is
// selected. Without a match the selection stays as it was and a message names the text.
void PastWinnersWindow::findAndShow(const QString &typed)
{
    int found = -1;
    for (int i = 0; i < m_model->shown; ++i) {
        if (m_model->rows.numberEquals(m_model->stored(i), typed)) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        Dialogs::show(this, QStringLiteral("没有") + typed + QStringLiteral("的中奖记录!"),
                      QStringLiteral("领取信息错误"), MessageIcon::Warning);
        return;
    }
    const QModelIndex index = m_model->index(found, 0);
    m_view->scrollTo(index);
    m_view->selectRow(found);
    // Making the row current is what enables exporting the wins of this number; a selection alone
    // would not emit currentChanged.
    m_view->setCurrentIndex(index);
}

void PastWinnersWindow::exportAll()
{
    // One export at a time: the job handed to the callback below is kept, and both export buttons
    // check whether it still runs.
    if ((m_exportJob && m_exportJob->isRunning()) || !m_loaded)
        return;
    WinnersExportJob::start(this, m_runDirectory,
                            QStringLiteral("以往中奖记录%1.xlsx").arg(Clock::dateText(Clock::today())),
                            WinnersExport::tableOf(*this), [this](WinnersExportJob *job) { m_exportJob = job; });
}

void PastWinnersWindow::exportFound()
{
    const int row = currentRowIndex();
    if ((m_exportJob && m_exportJob->isRunning()) || !m_loaded || row < 0)
        return;
    // The table is filtered by the number exactly as the cell shows it; the trimmed copy below
    // serves the file name only.
    const QString number = rowCells(row).value(NumberColumn);
    QString safeName = number.trimmed();
    // Either slash would be read as a folder separator in the file name: "12/34" becomes "12_34".
    safeName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    WinnersExportJob::start(this, m_runDirectory, QStringLiteral("以往中奖记录_%1.xlsx").arg(safeName),
                            WinnersExport::tableOf(*this, number),
                            [this](WinnersExportJob *job) { m_exportJob = job; });
}

void PastWinnersWindow::closeEvent(QCloseEvent *event)
{
    // A table still open is closed; rows still waiting are dropped with the window.
    m_closed = true;
    // Destroying the reader here ends a read on the window's own thread; a slice still queued then
    // finds m_closed set and returns.
    m_reader.reset();
    releaseWorkerRead();
    QWidget::closeEvent(event);
}

void PastWinnersWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

// A frameless window has no title bar to move it by, so the strip above the list takes that part.
void PastWinnersWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && event->position().y() < kHeaderHeight) {
        m_dragging = true;
        // The offset keeps the grabbed point under the cursor. With the window at (400, 280) and a
        // press at (500, 300) it is (100, 20), so moving the cursor to (520, 330) puts the window
        // at (420, 310).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void PastWinnersWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Only a press in the header strip sets the flag, so a drag begun elsewhere leaves the window
    // where it is.
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void PastWinnersWindow::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}
