/*
 * Builds the redemption desk page and runs its conversation with the winners database: find a
 * typed number, activate its row, then record who collects the prize. A typed number passes from
 * lookUp() to activateCurrentRow(), which opens the claim panel and fixes the row that claim()
 * later works on. Each question is put with a callback; while a shared database is being asked,
 * m_asking turns further look-ups, activations and claims away. The status line is redrawn from
 * m_asking, m_notice and the state of the database, so code that changes one of these calls
 * showDatabaseState() afterwards. The past-winners window, the export of this run and the forfeit
 * button hang on the same strip.
 */
#include "records/RedemptionPage.h"

#include "components/UiTexts.h"

#include "components/TableStore.h"

#include "components/PictureButton.h"
#include "platform/Dialogs.h"
#include "records/PastWinnersWindow.h"
#include "platform/Clock.h"
#include "records/WinnersDatabase.h"
#include "records/WinnersExportJob.h"
#include "records/WinnersList.h"
#include "records/WinnersView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QItemSelectionModel>
#include <QPushButton>

namespace {

QPixmap picture(const char *name)
{
    // The name is the bare file name inside the resource folder. QPixmap reports no error for a
    // name that is not there, it just stays null, so a misspelt name shows as a missing picture.
    return QPixmap(QStringLiteral(":/pictures/redemption/%1.png").arg(QLatin1String(name)));
}

QString exportTip(bool english)
{
    // The English sentence serves both languages: alone in English, and as a second line under the
    // Chinese text otherwise.
    const QString en = QStringLiteral("Export this run's winners to an Excel workbook (.xlsx) or a CSV file");
    return english ? en : QStringLiteral("把本次的中奖记录导出为 Excel 表格（.xlsx）或 CSV 文件\n") + en;
}

} // namespace

// Defined here and not in the header, because the unique_ptr to WinnersDatabase needs the complete
// type to delete it and the header only declares the class.
RedemptionPage::~RedemptionPage() = default;

// Creates the controls at fixed positions and wires them up. The status line, the claim panel and
// the forfeit button start hidden, and showDatabaseState(), activateCurrentRow() and showForfeit()
// bring them out when there is something to show.
RedemptionPage::RedemptionPage(WinnersList *list, QWidget *parent)
    : QFrame(parent), m_list(list), m_runDirectory(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("兑奖外形框"));
    resize(800, 363);
    m_stripPicture = picture("lookup_strip");
    m_claimPicture = picture("claim_button");
    m_claimHotPicture = picture("claim_button_hot");

    // The list has the size of its background picture; the console shows the page from its top 44, so
    // everything sits within the upper 356 pixels.
    m_view = new WinnersView(list, this);
    m_view->setObjectName(QStringLiteral("号码中奖记录"));
    m_view->setGeometry(0, 0, 800, 244);

    // The line shares its place with the claim panel below it (y 250 to 298), so the stacking
    // order decides which of the two is seen. The geometry given here is replaced whenever
    // showDatabaseState() shows the line.
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("共享数据库状态"));
    m_status->setGeometry(50, 252, 700, 44);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->hide();

    // The number, the name box and the claim button are children of this label, so showing or
    // hiding the panel takes them along.
    m_claimPanel = new QLabel(this);
    m_claimPanel->setObjectName(QStringLiteral("图片框2"));
    m_claimPanel->setGeometry(50, 250, 700, 48);
    m_claimPanel->setPixmap(picture("claim_panel"));
    m_claimPanel->hide();

    m_claimNumber = new QLabel(m_claimPanel);
    // Plain text keeps a number that happens to look like markup from being rendered as rich text.
    m_claimNumber->setTextFormat(Qt::PlainText);
    m_claimNumber->setObjectName(QStringLiteral("透明标签5"));
    m_claimNumber->setGeometry(44, 6, 324, 32);
    m_claimNumber->setStyleSheet(
        QStringLiteral("QLabel { color: #fff1c1; font-size: 16px; font-weight: bold; background: transparent; }"));

    m_claimantLabel = new QLabel(QStringLiteral("领奖人姓名"), m_claimPanel);
    // The object names of this label and of the look-up label are repeated in the text table of
    // setLanguage(); a name changed in one place must be changed in the other.
    m_claimantLabel->setObjectName(QStringLiteral("透明标签6"));
    m_claimantLabel->setGeometry(296, 6, 78, 32);
    m_claimantLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_claimantLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #ffe9b0; font-size: 13px; background: transparent; }"));

    m_claimant = new QLineEdit(m_claimPanel);
    m_claimant->setObjectName(QStringLiteral("领奖人编辑框"));
    m_claimant->setGeometry(381, 10, 184, 26);

    m_claimButton = new PictureButton(m_claimPanel);
    m_claimButton->setObjectName(QStringLiteral("图形按钮1"));
    m_claimButton->setGeometry(576, 5, 116, 38);
    m_claimButton->setNormalPicture(m_claimPicture);
    m_claimButton->setHotPicture(m_claimHotPicture);

    m_strip = new QFrame(this);
    m_strip->setObjectName(QStringLiteral("外形框1"));
    // 301 + 55 = 356, the last pixel row the console shows of the page. paintEvent() takes the
    // place of the strip picture from this geometry.
    m_strip->setGeometry(0, 301, 800, 55);

    m_lookupLabel = new QLabel(QStringLiteral("请输入号码"), m_strip);
    m_lookupLabel->setObjectName(QStringLiteral("透明标签4"));
    m_lookupLabel->setGeometry(50, 12, 122, 28);
    m_lookupLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #ffe9b0; font-size: 14px; font-weight: bold; background: transparent; }"));

    m_lookup = new QLineEdit(m_strip);
    m_lookup->setObjectName(QStringLiteral("兑奖查询编辑框"));
    m_lookup->setGeometry(176, 12, 196, 28);

    m_forfeit = new QPushButton(m_strip);
    m_forfeit->setObjectName(QStringLiteral("弃奖按钮"));
    m_forfeit->setGeometry(380, 12, 80, 28);
    m_forfeit->setCursor(Qt::PointingHandCursor);
    m_forfeit->setStyleSheet(QStringLiteral(
        "QPushButton { color: #fff4d6; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d8323f, "
        "stop:1 #8e0c19); border: 1px solid #f0c060; border-radius: 6px; font-weight: bold; }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ee4452, stop:1 #a8121f); }"));
    m_forfeit->hide();
    connect(m_forfeit, &QPushButton::clicked, this, [this] {
        // The target is worked out at the moment of the click and not remembered from the last
        // redraw, because the current row or the forfeitable rows may have changed. With -1
        // nothing is requested.
        const int row = forfeitTarget();
        if (row >= 0)
            m_list->requestForfeit(row);
    });
    // The caption, the tip and the enabled state depend on which rows can be forfeited, which
    // already are, and which row is current, so a change in any of the three redraws the button.
    connect(m_list, &WinnersList::forfeitableChanged, this, &RedemptionPage::showForfeit);
    connect(m_list, &WinnersList::forfeitChanged, this, &RedemptionPage::showForfeit);
    // The selection model belongs to the model the view has now. Giving the view another model
    // would replace it, and this connection would have to be made again.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &RedemptionPage::showForfeit);
    connect(m_list, &WinnersList::forfeitRefused, this,
            [this](const QString &why) { Dialogs::show(this, why, QStringLiteral("弃奖"), MessageIcon::Warning); });

    m_pastWinners = new PictureButton(m_strip);
    m_pastWinners->setObjectName(QStringLiteral("图形按钮8"));
    m_pastWinners->setGeometry(628, 6, 150, 40);
    m_pastWinners->setNormalPicture(picture("past_winners"));
    m_pastWinners->setHotPicture(picture("past_winners_hot"));

    m_export = new PictureButton(m_strip);
    m_export->setObjectName(QStringLiteral("导出按钮"));
    m_export->setGeometry(466, 6, 150, 40);
    m_export->setNormalPicture(picture("export"));
    m_export->setHotPicture(picture("export_hot"));
    m_export->setToolTip(exportTip(false));

    connect(m_lookup, &QLineEdit::returnPressed, this, &RedemptionPage::lookUp);
    connect(m_view, &WinnersView::rowActivated, this, &RedemptionPage::activateCurrentRow);
    connect(m_claimButton, &QAbstractButton::clicked, this, &RedemptionPage::claim);
    connect(m_pastWinners, &QAbstractButton::clicked, this, &RedemptionPage::showPastWinners);
    connect(m_export, &QAbstractButton::clicked, this, &RedemptionPage::exportWinners);
}

QByteArray RedemptionPage::backgroundPicture()
{
    // Hands out the bytes of the PNG file as they are stored, not a decoded picture; the result is
    // empty when the resource cannot be opened.
    QFile file(QStringLiteral(":/pictures/redemption/list_background.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

WinnersDatabase &RedemptionPage::database()
{
    // The database given by setDatabase() comes first. Its pointer is a QPointer, so once that
    // object is destroyed the page falls back to a database of its own.
    if (m_database)
        return *m_database;
    // The own database is made at first use and made anew when setRunDirectory() has named another
    // folder since. That destroys the earlier object, so a reference from an earlier call must not
    // be kept.
    if (!m_ownDatabase || m_ownDatabase->runDirectory() != m_runDirectory)
        m_ownDatabase = std::make_unique<WinnersDatabase>(*m_list, m_runDirectory, nullptr);
    return *m_ownDatabase;
}

void RedemptionPage::setDatabase(WinnersDatabase *database)
{
    // The old database is cut off before the pointer changes, otherwise its signals would go on
    // redrawing the line and settling claims by row numbers. A null argument just leaves the page
    // without a given database.
    if (m_database)
        disconnect(m_database, nullptr, this, nullptr);
    m_database = database;
    if (database) {
        connect(database, &WinnersDatabase::reachabilityChanged, this, &RedemptionPage::showDatabaseState);
        connect(database, &WinnersDatabase::claimSettledLate, this, &RedemptionPage::onClaimSettledLate);
    }
    showDatabaseState();
}

void RedemptionPage::showDatabaseState()
{
    // The states are tried in order of urgency: a question under way, nothing shared to report, a
    // late answer, a reachable server, and last the problem. The first that applies sets text,
    // tip, colours and geometry together, so nothing is left over from the state before.
    if (m_asking) {
        // The question in flight keeps its line until the answer comes.
        m_status->setGeometry(50, 264, 700, 24);
        m_status->setText(m_language == 2 ? QStringLiteral("Asking the shared winners database…")
                                          : QStringLiteral("正在查询…"));
        m_status->setToolTip(QString());
        m_status->setStyleSheet(QStringLiteral(
            "QLabel { color: #fff1c1; font-size: 13px; background: rgba(60, 50, 20, 190); border-radius: 6px; }"));
        m_status->show();
        m_status->raise();
        return;
    }
    // Looks at the given database only and not at database(), so drawing the line never creates
    // the page's own one.
    if (!m_database || !m_database->isShared()) {
        m_status->hide();
        return;
    }
    const bool english = m_language == 2;
    const QString name = m_database->backend()->displayName();
    m_status->setGeometry(50, 264, 700, 24);
    // A late answer outranks the plain reachability text, so the operator gets to read it; it
    // stays until setAsking(true) clears it.
    if (!m_notice.isEmpty()) {
        m_status->setText(m_notice);
        m_status->setToolTip(QString());
        m_status->setStyleSheet(QStringLiteral(
            "QLabel { color: #fff1c1; font-size: 13px; background: rgba(20, 60, 30, 190); border-radius: 6px; }"));
    } else if (m_database->isReachable()) {
        m_status->setText(english ? QStringLiteral("Shared winners database: %1").arg(name)
                                  : QStringLiteral("共享中奖数据库：%1").arg(name));
        m_status->setToolTip(QString());
        m_status->setStyleSheet(QStringLiteral(
            "QLabel { color: #d8f5c8; font-size: 13px; background: rgba(20, 60, 30, 150); border-radius: 6px; }"));
    } else {
        // One line, phrases the operator can take in at a glance; the server's own words on hover.
        m_status->setGeometry(30, 258, 740, 34);
        m_status->setText(
            english
                ? m_database->problemText(2) + QStringLiteral(": winners are kept here and sent when it answers; "
                                                              "no claims meanwhile")
                : m_database->problemText(1) + QStringLiteral("：中奖记录暂存本机，恢复后自动补传，期间不能登记领奖"));
        // When there is no error text the format ends in a line break, which trimmed() takes off
        // so the tip has no empty second line.
        m_status->setToolTip(QStringLiteral("%1\n%2").arg(name, m_database->lastError()).trimmed());
        m_status->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; font-size: 13px; font-weight: bold;"
                                               " background: rgba(170, 20, 20, 220); border-radius: 6px; }"));
    }
    m_status->show();
    // The asking branch raises the status line over everything, and show() does not change the
    // stacking. Without this raise an open claim panel would stay covered by the line after the
    // answer.
    if (m_claimPanel->isVisible())
        m_claimPanel->raise();
}

void RedemptionPage::setAsking(bool asking)
{
    // Callers pass whether the database is shared, so a local one never shows the waiting line.
    // Only a new question drops the late notice; its end leaves a notice that arrived meanwhile,
    // which then becomes visible.
    m_asking = asking;
    if (asking)
        m_notice.clear();
    showDatabaseState();
}

bool RedemptionPage::sayCannotAsk(const DeskAnswer &answer, bool claiming)
{
    // Only these three kinds mean that the question itself failed. For any other kind the caller
    // gets false, no message is shown, and it goes on to read the answer.
    if (answer.kind != DeskAnswer::Unreachable && answer.kind != DeskAnswer::Busy &&
        answer.kind != DeskAnswer::NoAnswer)
        return false;
    const bool english = m_language == 2;
    // Busy and NoAnswer describe this very question, so they name the problem themselves. Only
    // Unreachable takes the last problem of the database, and if none is noted there the text
    // falls back to CannotConnect.
    const BackendProblem problem = answer.kind == DeskAnswer::Busy       ? BackendProblem::Busy
                                   : answer.kind == DeskAnswer::NoAnswer ? BackendProblem::NoAnswer
                                                                         : database().lastProblem();
    const QString reason = WinnersDatabase::problemText(
        problem == BackendProblem::None ? BackendProblem::CannotConnect : problem, m_language);
    QString text;
    // A claim without an answer has an unknown outcome, unlike one that was refused or never sent,
    // so the text must not say it was not recorded. The outcome may still arrive through
    // onClaimSettledLate().
    if (claiming && answer.kind == DeskAnswer::NoAnswer) {
        text = english ? reason + QStringLiteral(": the claim is not confirmed yet; the answer, when it comes, "
                                                 "is shown here and a prize is never claimed twice.")
                       : reason + QStringLiteral("，领奖尚未确认：服务器答复后这里会显示结果，同一奖品不会登记两次。");
    } else if (claiming) {
        text = english ? reason + QStringLiteral(": the claim was NOT recorded, please try again in a moment.")
                       : reason + QStringLiteral("，本次领奖没有登记，请稍后再试。");
    } else {
        text = english ? reason + QStringLiteral(": the winner cannot be looked up now, please try again in a moment.")
                       : reason + QStringLiteral("，现在不能查询中奖记录，请稍后再试。");
    }
    const QString details = database().lastError();
    if (!details.isEmpty() && answer.kind != DeskAnswer::Busy)
        text += (english ? QStringLiteral("\n\nDetails: ") : QStringLiteral("\n\n详情：")) + details;
    const QString title =
        answer.kind == DeskAnswer::Busy
            ? (english ? QStringLiteral("Shared database busy") : QStringLiteral("共享数据库正忙"))
            : (english ? QStringLiteral("Shared database unreachable") : QStringLiteral("共享数据库无法连接"));
    Dialogs::show(this, text, title, MessageIcon::Warning);
    return true;
}

void RedemptionPage::lookUp()
{
    if (m_asking)
        return;
    // The text is copied first, because the box is emptied at once and the answer needs the number
    // for its message.
    const QString typed = m_lookup->text();
    // Cleared before any message, so the box is empty whatever the operator does with the message.
    m_lookup->clear();
    setAsking(database().isShared());
    database().lookUp(typed, this, [this, typed](const DeskAnswer &answer, int found) {
        // The flag has to be down before activateCurrentRow() is called at the end, since that
        // method returns at once while a question is under way.
        setAsking(false);
        if (sayCannotAsk(answer, false))
            return;
        if (found < 0) {
            Dialogs::show(this, QStringLiteral("没有") + typed + QStringLiteral("的中奖记录!"),
                          QStringLiteral("领取信息错误"), MessageIcon::Warning);
            return;
        }
        const QModelIndex index = m_list->index(found, 0);
        // activateCurrentRow() takes no row but reads the current one of the view, so the row
        // found must be made current first, not merely scrolled into sight.
        m_view->scrollTo(index);
        m_view->selectRow(found);
        m_view->setCurrentIndex(index);
        activateCurrentRow();
    });
}

void RedemptionPage::activateCurrentRow()
{
    if (m_asking)
        return;
    const int row = m_view->currentRowIndex();
    if (row < 0 || row >= m_list->count())
        return;
    setAsking(database().isShared());
    // The row is captured by value: the operator may click elsewhere before the answer comes, and
    // the panel must open for the row that was asked about.
    database().activate(row, this, [this, row](const DeskAnswer &answer) {
        setAsking(false);
        if (sayCannotAsk(answer, false))
            return;
        // The claimant's name comes from the answer and not from the list on this screen, as
        // another station may have recorded the claim.
        if (answer.kind == DeskAnswer::AlreadyClaimed) {
            Dialogs::show(this,
                          QStringLiteral("该手机号奖品已经领取,领取人姓名") + QLatin1Char('"') + answer.row.claimant +
                              QLatin1Char('"'),
                          QStringLiteral("领取信息重复"), MessageIcon::Information);
            return;
        }
        if (answer.kind != DeskAnswer::Found || row >= m_list->count()) {
            Dialogs::show(this, QStringLiteral("没有") + m_list->row(row).number + QStringLiteral("的中奖记录!"),
                          QStringLiteral("领取信息错误"), MessageIcon::Warning);
            return;
        }
        const WinnerRow &winner = m_list->row(row);
        // From here on claim() uses this number and not the current row of the view. It goes back
        // to -1 whenever the panel is closed.
        m_claimRow = row;
        m_claimNumber->setText(QStringLiteral("中奖手机号码:") + winner.number);
        m_claimNumber->setToolTip(winner.number);
        m_claimButton->setNormalPicture(m_claimPicture);
        m_claimButton->setHotPicture(m_claimHotPicture);
        m_claimPanel->show();
        m_claimPanel->raise();
    });
}

void RedemptionPage::claim()
{
    if (m_asking)
        return;
    const QString name = m_claimant->text();
    // Clicking with an empty name box is the way to cancel: the panel closes and the database is
    // not asked.
    if (name.isEmpty() || m_claimRow < 0) {
        m_claimRow = -1;
        m_claimPanel->hide();
        return;
    }
    setAsking(database().isShared());
    // Blocks a second click on the same claim until the callback enables the button again, which
    // it does before looking at the kind of answer, so a failed claim leaves the button usable.
    m_claimButton->setEnabled(false);
    database().claim(m_claimRow, name.trimmed(), this, [this](const DeskAnswer &answer) {
        setAsking(false);
        m_claimButton->setEnabled(true);
        if (answer.kind == DeskAnswer::Unreachable || answer.kind == DeskAnswer::Busy ||
            answer.kind == DeskAnswer::NoAnswer) {
            // Nothing is marked: the panel stays with the name, for another try once the server answers.
            sayCannotAsk(answer, true);
            // Returning here also keeps m_claimRow, so the next click claims the same row under
            // the same name.
            return;
        }
        // The question is decided, one way or the other, so the name goes; otherwise it would
        // stand ready in the box for the next winner.
        m_claimant->clear();
        if (answer.kind == DeskAnswer::AlreadyClaimed) {
            // Another desk was first.
            Dialogs::show(this,
                          QStringLiteral("该手机号奖品已经领取,领取人姓名") + QLatin1Char('"') + answer.row.claimant +
                              QLatin1Char('"'),
                          QStringLiteral("领取信息重复"), MessageIcon::Information);
        }
        m_claimRow = -1;
        m_claimPanel->hide();
    });
}

void RedemptionPage::onClaimSettledLate(int index, bool claimed)
{
    // The index dates from when the claim was sent. The list may have become shorter since, and
    // then there is no row left to speak of.
    if (index < 0 || index >= m_list->count())
        return;
    const WinnerRow &row = m_list->row(index);
    const bool english = m_language == 2;
    if (claimed) {
        m_notice =
            english ? QStringLiteral("The late answer came: %1 is claimed by %2.").arg(row.number, row.claimant)
                    : QStringLiteral("服务器已答复：%1 的奖品已登记领取（领奖人：%2）").arg(row.number, row.claimant);
        // The panel of that winner has done its work.
        if (m_claimRow == index) {
            m_claimant->clear();
            m_claimRow = -1;
            m_claimPanel->hide();
        }
    } else {
        m_notice = english ? QStringLiteral("The late answer came: the claim of %1 was not recorded.").arg(row.number)
                           : QStringLiteral("服务器已答复：%1 的领奖没有登记").arg(row.number);
    }
    // If another question is under way its own line goes on showing, and the notice appears when
    // that question ends.
    showDatabaseState();
}

void RedemptionPage::showPastWinners()
{
    // Asked before a window is made, so an absent record store gives a message instead of an empty
    // window.
    if (!database().backend()->hasPastWinners()) {
        Dialogs::show(this, QStringLiteral("中奖记录数据库不存在.“Winrecord.edb”！"), QStringLiteral("提示"),
                      MessageIcon::Information);
        return;
    }
    // One window at a time: a second click brings the open one forward.
    if (m_pastWindow) {
        m_pastWindow->raise();
        m_pastWindow->activateWindow();
        return;
    }
    // The window becomes a child of the top-level window and not of this page, and works with the
    // same back end and worker as the desk. m_pastWindow becomes null by itself when the window is
    // destroyed, and the next click then makes a new one.
    m_pastWindow = new PastWinnersWindow(database().backend(), m_runDirectory, window(), database().worker());
    m_pastWindow->setLanguage(m_language);
    m_pastWindow->show();
}

void RedemptionPage::exportWinners()
{
    // One export at a time: further clicks do nothing until the running job ends. The pointer is
    // set by the callback below and clears itself when the job object is deleted.
    if (m_exportJob && m_exportJob->isRunning())
        return;
    WinnersExportJob::start(
        this, m_runDirectory, QStringLiteral("中奖记录%1.xlsx").arg(Clock::dateText(Clock::today())),
        WinnersExport::tableOf(*m_list), [this](WinnersExportJob *job) { m_exportJob = job; }, m_language);
}

void RedemptionPage::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Drawn on the page itself, under the strip frame. Child widgets are painted after their
    // parent, so the box and the buttons appear on top of the picture.
    painter.drawPixmap(m_strip->geometry().topLeft(), m_stripPicture);
}

int RedemptionPage::forfeitTarget() const
{
    // One winner on show: that one. A wall: the row chosen in the list, when it is one of the wall's.
    if (m_list->forfeitableCount() == 1)
        return m_list->forfeitableRow();
    const int current = m_view->currentRowIndex();
    // The view gives -1 when no row is current, so isForfeitable() has to answer false for -1.
    return m_list->isForfeitable(current) ? current : -1;
}

void RedemptionPage::showForfeit()
{
    // Visible and enabled are separate: with several winners on the wall and none of them chosen,
    // the button shows but is greyed out, and its tip asks for a row.
    m_forfeit->setVisible(m_list->forfeitableCount() > 0);
    const int row = forfeitTarget();
    m_forfeit->setEnabled(row >= 0);
    const bool english = m_language == 2;
    if (row < 0) {
        if (m_list->forfeitableCount() > 0) {
            m_forfeit->setText(english ? QStringLiteral("Forfeit") : QStringLiteral("弃奖"));
            m_forfeit->setToolTip(english ? QStringLiteral("Choose the absent winner's row in the list first")
                                          : QStringLiteral("请先在列表中选中不在场的中奖者"));
        }
        return;
    }
    // The same button forfeits and takes back; which of the two it offers depends only on the
    // state of the target row.
    const bool undo = m_list->isForfeited(row);
    m_forfeit->setText(undo ? (english ? QStringLiteral("Undo") : QStringLiteral("撤销弃奖"))
                            : (english ? QStringLiteral("Forfeit") : QStringLiteral("弃奖")));
    const QString number = m_list->row(row).number;
    if (english)
        m_forfeit->setToolTip(undo ? QStringLiteral("Undo the forfeit of %1 (until the next winner is drawn)").arg(number)
                                   : QStringLiteral("%1 is absent: forfeit, the prize is drawn again").arg(number));
    else
        m_forfeit->setToolTip(undo ? QStringLiteral("撤销 %1 的弃奖（抽出下一位之前有效）").arg(number)
                                   : QStringLiteral("%1 不在场：弃奖，此名额重新抽取").arg(number));
    // The row in question is the one the page shows selected.
    if (m_list->forfeitableCount() == 1 && m_view->currentRowIndex() != row)
        m_view->selectRow(row);
}

void RedemptionPage::setLanguage(int language)
{
    static const UiText texts[] = {{"透明标签4", "请输入号码", "Enter the number"},
                                   {"透明标签6", "领奖人姓名", "Name"}};
    UiTexts::apply(this, texts, language);
    // Stored before showDatabaseState() and showForfeit() are called, because both choose their
    // texts by m_language and would otherwise keep the old language.
    m_language = language;
    m_list->setHeaderLanguage(language);
    if (m_pastWindow)
        m_pastWindow->setLanguage(language);
    showDatabaseState();
    const bool english = language == 2;
    // The captions of these two buttons are part of the pictures, so a change of language swaps
    // the normal and the hot picture together.
    m_export->setNormalPicture(picture(english ? "export_en" : "export"));
    m_export->setHotPicture(picture(english ? "export_en_hot" : "export_hot"));
    m_pastWinners->setNormalPicture(picture(english ? "past_winners_en" : "past_winners"));
    m_pastWinners->setHotPicture(picture(english ? "past_winners_en_hot" : "past_winners_hot"));
    m_export->setToolTip(exportTip(english));
    showForfeit();
}
