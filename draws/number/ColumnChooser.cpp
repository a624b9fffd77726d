/*
 * Lets the operator pick one column of a table and say whether its first row is a header, and
 * shows at once what that choice would import. The combo box and the check box hold the choice;
 * showChoice() reads them and redraws the preview's selection, the row captions, the count and the
 * OK button. The constructor builds the widgets, sets a guessed choice and then connects the
 * signals. ask() shows the dialog and suspends until it is answered, unless an answer function is
 * set, which then decides in its place.
 */
#include "draws/number/ColumnChooser.h"

#include "platform/Sequence.h"

#include "draws/number/ImportColumns.h"
#include "platform/Dialogs.h"
#include "formats/SheetTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// One function shared by all choosers of the process, empty until setAnswer() is called.
ColumnChooser::Answer &answerHook()
{
    static ColumnChooser::Answer answer;
    return answer;
}

// Uses English grouping in both languages: 1234567 becomes "1,234,567".
QString grouped(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

// Turns a zero-based column into spreadsheet letters. These have no zero digit, hence the c - 1 in
// each step: column 27 starts with c = 28, gives B, goes on with c = 1, gives A, and the name is
// "AB".
QString ColumnChooser::columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// The table is kept by reference and counted again at each change of the choice, so it must
// outlive the dialog.
ColumnChooser::ColumnChooser(const SheetTable &table, const QString &fileName, int language, QWidget *parent)
    : QDialog(parent), m_table(table), m_language(language)
{
    // Language 2 is English; every other value gives Chinese.
    const bool english = language == 2;
    setObjectName(QStringLiteral("列选择对话框"));
    setWindowTitle(english ? QStringLiteral("Import participants") : QStringLiteral("导入抽奖资料"));
    setModal(true);
    // The # selectors match the object names given to the labels below, so a name must be changed
    // in both places.
    setStyleSheet(Dialogs::styleSheet() + QStringLiteral(R"(
QLabel#列选择标题 { font-size: 17px; font-weight: bold; color: #8a1420; }
QLabel#导入数量标签 { font-weight: bold; color: #8a1420; }
QLabel#合并单元格提示 { color: #7a4a00; background: #fff0c8; border: 1px solid #e0b050; border-radius: 4px; padding: 4px 8px; }
QTableWidget { gridline-color: #ead8b8; }
QTableWidget::item:selected { background: #f6d3cf; color: #2b1610; }
QHeaderView::section:horizontal:checked { background: #b3202c; color: #ffffff; font-weight: bold; }
QHeaderView::section:vertical { background: #f3e6cf; color: #6b4a2a; border-bottom: 1px solid #e6d3b0; }
QCheckBox { color: #2b1610; spacing: 6px; }
)"));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    setFont(font);

    auto *heading = new QLabel(english ? QStringLiteral("Which column holds the participants?")
                                       : QStringLiteral("请选择参与抽奖的号码所在的列"),
                               this);
    heading->setObjectName(QStringLiteral("列选择标题"));
    auto *fileLabel =
        new QLabel((english ? QStringLiteral("%1 · %2 rows with data · click a column header to choose it")
                            : QStringLiteral("%1 · 共 %2 行数据 · 点击列标题即可选中该列"))
                       .arg(QFileInfo(fileName).fileName(), grouped(table.rowCount())),
                   this);
    fileLabel->setObjectName(QStringLiteral("文件信息标签"));

    // At least one column is made even for a table without any, so the combo box has an entry and
    // column() a valid index. The rows may be zero, which showChoice() allows for.
    const int columns = std::clamp(table.columnCount(), 1, maxColumns());
    const int rows = std::min(table.rowCount(), previewRows());
    m_preview = new QTableWidget(rows, columns, this);
    m_preview->setObjectName(QStringLiteral("预览表"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectColumns);
    m_preview->setSelectionMode(QAbstractItemView::SingleSelection);
    m_preview->setAlternatingRowColors(true);
    m_preview->setWordWrap(false);
    m_preview->verticalHeader()->setDefaultSectionSize(26);
    m_preview->horizontalHeader()->setHighlightSections(true);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->verticalHeader()->setHighlightSections(false);
    m_preview->horizontalHeader()->setSectionsClickable(true);
    QStringList letters;
    for (int c = 0; c < columns; ++c)
        letters << columnName(c);
    m_preview->setHorizontalHeaderLabels(letters);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // One line per cell in the preview, whatever breaks the cell holds.
            auto *item = new QTableWidgetItem(ImportColumns::entryText(table.cellView(r, c)));
            m_preview->setItem(r, c, item);
        }
    }
    // Widths follow the content plus 16 pixels, within 70 to 260: a column of 40 gets 70, not 56,
    // and one of 300 gets 260, so a long text cannot push the others out of view.
    m_preview->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        m_preview->setColumnWidth(c, std::clamp(m_preview->columnWidth(c) + 16, 70, 260));

    auto *columnLabel = new QLabel(english ? QStringLiteral("Column:") : QStringLiteral("号码所在列："), this);
    m_columnBox = new QComboBox(this);
    m_columnBox->setObjectName(QStringLiteral("列选择框"));
    for (int c = 0; c < columns; ++c) {
        const QString sample = ImportColumns::entryText(table.cellView(0, c)).left(16);
        const QString name =
            english ? QStringLiteral("Column %1").arg(columnName(c)) : QStringLiteral("%1 列").arg(columnName(c));
        // Both values go into one arg() call, so a cell that itself holds "%2" is shown as it is
        // and not taken for a placeholder.
        m_columnBox->addItem(
            sample.isEmpty() ? name
                             : (english ? QStringLiteral("%1 (%2)") : QStringLiteral("%1（%2）")).arg(name, sample));
    }
    m_columnBox->setMinimumWidth(200);
    m_headerBox = new QCheckBox(english ? QStringLiteral("First row is a header (not imported)")
                                        : QStringLiteral("第一行是标题（不导入）"),
                                this);
    m_headerBox->setObjectName(QStringLiteral("首行标题框"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("导入数量标签"));

    m_buttons = new QDialogButtonBox(this);
    QPushButton *ok =
        m_buttons->addButton(english ? QStringLiteral("OK") : QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    // showChoice() finds the button by this name to switch it on and off.
    ok->setObjectName(QStringLiteral("确定"));
    ok->setDefault(true);
    m_buttons->addButton(english ? QStringLiteral("Cancel") : QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("取消"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *choiceRow = new QHBoxLayout;
    choiceRow->setSpacing(10);
    choiceRow->addWidget(columnLabel);
    choiceRow->addWidget(m_columnBox);
    choiceRow->addSpacing(16);
    choiceRow->addWidget(m_headerBox);
    choiceRow->addStretch(1);

    auto *bottomRow = new QHBoxLayout;
    bottomRow->addWidget(m_countLabel, 1);
    bottomRow->addWidget(m_buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(fileLabel);
    layout->addWidget(m_preview, 1);
    if (table.mergedRanges() > 0) {
        auto *merged = new QLabel(
            english ? QStringLiteral("The sheet has merged cells: only the top-left cell of each merged range holds "
                                     "a value, the others count as empty.")
                    : QStringLiteral("工作表含有合并单元格：每个合并区域只有左上角的单元格有值，其余按空单元格处理。"),
            this);
        merged->setObjectName(QStringLiteral("合并单元格提示"));
        merged->setWordWrap(true);
        layout->addWidget(merged);
    }
    layout->addLayout(choiceRow);
    layout->addLayout(bottomRow);
    resize(720, 520);

    // The guess may lie beyond the columns offered, so it is held to the last one: with 10
    // columns, a guess of 12 becomes 9.
    const int guessed = std::min(ImportColumns::guessColumn(table), columns - 1);
    m_columnBox->setCurrentIndex(guessed);
    // The header is guessed once, for the first column chosen. A later change of column leaves the
    // box as the operator has it.
    m_headerBox->setChecked(ImportColumns::guessHeader(table, guessed));
    // Connected after the first values are set, so those do not each trigger a redraw; the call at
    // the end draws the finished choice once.
    connect(m_columnBox, &QComboBox::currentIndexChanged, this, &ColumnChooser::showChoice);
    connect(m_headerBox, &QCheckBox::toggled, this, &ColumnChooser::showChoice);
    connect(m_preview->horizontalHeader(), &QHeaderView::sectionClicked, this, &ColumnChooser::setColumn);
    showChoice();
}

int ColumnChooser::column() const
{
    // The combo box was filled in column order, so its index is the zero-based table column.
    return m_columnBox->currentIndex();
}

// A column outside the offered range leaves the choice as it was.
void ColumnChooser::setColumn(int column)
{
    if (column >= 0 && column < m_columnBox->count())
        m_columnBox->setCurrentIndex(column);
    // An unchanged index emits no signal, so a click on the column already chosen needs this call
    // to restore its selection.
    showChoice();
}

bool ColumnChooser::headerRow() const
{
    return m_headerBox->isChecked();
}

qint64 ColumnChooser::entryCount() const
{
    // Counts in the table itself, not in the preview, which holds just the first rows.
    return ImportColumns::entryCount(m_table, column(), headerRow());
}

// Brings everything that depends on the choice into line with the two controls. It changes neither
// of them, so it cannot trigger itself.
void ColumnChooser::showChoice()
{
    const bool english = m_language == 2;
    const int chosen = column();
    m_preview->selectColumn(chosen);
    // A table without rows has no item to scroll to.
    if (QTableWidgetItem *item = m_preview->item(0, chosen))
        m_preview->scrollToItem(item);
    // The header row is shown apart: shaded, bold, and marked in the row captions.
    for (int c = 0; c < m_preview->columnCount(); ++c) {
        // Both cases are set each time: unticking the box must also take the bold and the shading
        // off again, and an empty brush does the latter.
        if (QTableWidgetItem *item = m_preview->item(0, c)) {
            QFont f = item->font();
            f.setBold(headerRow());
            item->setFont(f);
            item->setBackground(headerRow() ? QColor(0xf3, 0xe6, 0xcf) : QBrush());
        }
    }
    QStringList rowNames;
    // Captions number the entries, not the sheet's rows: with a header they run "Header", 1, 2,
    // and without one 1, 2, 3.
    for (int r = 0; r < m_preview->rowCount(); ++r)
        rowNames << (r == 0 && headerRow() ? (english ? QStringLiteral("Header") : QStringLiteral("标题"))
                                           : QString::number(headerRow() ? r : r + 1));
    m_preview->setVerticalHeaderLabels(rowNames);

    const qint64 count = entryCount();
    // The Chinese sentence names the column before the count; the numbered placeholders let both
    // languages take the arguments in the same order.
    m_countLabel->setText(english ? (count == 1 ? QStringLiteral("%1 participant will be imported from column %2")
                                                : QStringLiteral("%1 participants will be imported from column %2"))
                                        .arg(grouped(count), columnName(chosen))
                                  : QStringLiteral("将从 %2 列导入 %1 个号码").arg(grouped(count), columnName(chosen)));
    // A choice that gives no entries cannot be confirmed.
    if (QPushButton *ok = findChild<QPushButton *>(QStringLiteral("确定")))
        ok->setEnabled(count > 0);
}

QCoro::Task<bool> ColumnChooser::ask(SequenceScope &scope)
{
    // The answer function gets the dialog unshown, and this path never suspends. Its yes still
    // needs a column with entries, as the operator's does.
    if (answerHook()) {
        const bool answered = answerHook()(*this);
        co_return answered &&entryCount() > 0;
    }
    setWindowModality(Qt::ApplicationModal);
    // Returns at once; the wait is for the finished signal below.
    open();
    const bool answered = co_await scope.signal(static_cast<QDialog *>(this), &QDialog::finished);
    // The wait ended without an answer, so result() is not consulted.
    if (!answered)
        co_return false;
    co_return result() == QDialog::Accepted &&entryCount() > 0;
}

void ColumnChooser::setAnswer(Answer answer)
{
    // Holds for every later ask() until replaced; an empty function brings the real dialog back.
    answerHook() = std::move(answer);
}
