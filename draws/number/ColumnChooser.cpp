/*
 * Builds a dialog whose two combo boxes hold the choice, while the preview, the count and the OK
 * button follow it. Clicks on the preview's headers go through setColumn() and setFirstRow() to a
 * combo box, whose change signal runs showChoice() to redraw everything from the boxes. ask()
 * opens the dialog and waits for it to finish, or lets a function given to setAnswer() reply
 * instead. The sheet is kept by reference, so it must outlive the dialog.
 */
#include "draws/number/ColumnChooser.h"

#include "platform/Sequence.h"

#include "draws/number/ImportColumns.h"
#include "platform/Dialogs.h"
#include "formats/SheetTable.h"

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

// One function for the whole process, made on first use. While it is empty it tests as false, and
// ask() shows the real dialog.
ColumnChooser::Answer &answerHook()
{
    static ColumnChooser::Answer answer;
    return answer;
}

// Commas between the thousands in both languages: 12345 reads "12,345".
QString grouped(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

// Spreadsheet letters have no zero digit, so each step takes 1 off before dividing by 26. Column
// 25 gives "Z"; column 27 starts with c = 28, gives B, goes on with c = 1, gives A, and so reads
// "AB".
QString ColumnChooser::columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

ColumnChooser::ColumnChooser(const SheetTable &table, const QString &fileName, int language, QWidget *parent)
    : QDialog(parent), m_table(table), m_language(language)
{
    const bool english = language == 2;
    setObjectName(QStringLiteral("列选择对话框"));
    setWindowTitle(english ? QStringLiteral("Import participants") : QStringLiteral("导入抽奖资料"));
    setModal(true);
    // The # selectors match object names set further down; a name changed in one place must change
    // in the other or the style is lost.
    setStyleSheet(Dialogs::styleSheet() + QStringLiteral(R"(
QLabel#列选择标题 { font-size: 17px; font-weight: bold; color: #8a1420; }
QLabel#导入数量标签 { font-weight: bold; color: #8a1420; }
QLabel#合并单元格提示 { color: #7a4a00; background: #fff0c8; border: 1px solid #e0b050; border-radius: 4px; padding: 4px 8px; }
QTableWidget { gridline-color: #ead8b8; }
QTableWidget::item:selected { background: #f6d3cf; color: #2b1610; }
QHeaderView::section:horizontal:checked { background: #b3202c; color: #ffffff; font-weight: bold; }
QHeaderView::section:vertical { background: #f3e6cf; color: #6b4a2a; border-bottom: 1px solid #e6d3b0; }
)"));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    setFont(font);

    auto *heading = new QLabel(english ? QStringLiteral("Which column holds the participants?")
                                       : QStringLiteral("请选择参与抽奖的号码所在的列"),
                               this);
    heading->setObjectName(QStringLiteral("列选择标题"));
    auto *fileLabel = new QLabel(
        (english ? QStringLiteral("%1 · %2 rows with data · click a column header to choose the column, a row "
                                  "number to start there")
                 : QStringLiteral("%1 · 共 %2 行数据 · 点击列标题选中该列，点击行号从该行起导入"))
            .arg(QFileInfo(fileName).fileName(), grouped(table.rowCount())),
        this);
    fileLabel->setObjectName(QStringLiteral("文件信息标签"));

    // At least one column even for an empty sheet, so the column box has an entry to stand on.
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
    m_preview->resizeColumnsToContents();
    // 16 pixels of air around the content, within 70 to 260, so that one long cell does not push
    // the other columns out of view.
    for (int c = 0; c < columns; ++c)
        m_preview->setColumnWidth(c, std::clamp(m_preview->columnWidth(c) + 16, 70, 260));

    // Kept inside the table; a sheet without rows gives 0, not -1.
    const int guessedFirst = std::min(ImportColumns::guessFirstRow(table), std::max(0, table.rowCount() - 1));
    // The combo box shows each column by its caption, or by its first value when there is none.
    const int sampleRow = guessedFirst > 0 ? guessedFirst - 1 : 0;
    auto *columnLabel = new QLabel(english ? QStringLiteral("Column:") : QStringLiteral("号码所在列："), this);
    m_columnBox = new QComboBox(this);
    m_columnBox->setObjectName(QStringLiteral("列选择框"));
    for (int c = 0; c < columns; ++c) {
        // With data guessed to start at index 3, this is the cell at index 2, cut to 16 characters
        // to keep the box narrow.
        const QString sample = ImportColumns::entryText(table.cellView(sampleRow, c)).left(16);
        const QString name =
            english ? QStringLiteral("Column %1").arg(columnName(c)) : QStringLiteral("%1 列").arg(columnName(c));
        // Both values go into one arg() call, so a "%1" or "%2" within the sheet's own text is not
        // taken for a placeholder.
        m_columnBox->addItem(
            sample.isEmpty() ? name
                             : (english ? QStringLiteral("%1 (%2)") : QStringLiteral("%1（%2）")).arg(name, sample));
    }
    m_columnBox->setMinimumWidth(200);
    auto *firstRowLabel =
        new QLabel(english ? QStringLiteral("First data row:") : QStringLiteral("从第几行导入："), this);
    // The rows of the preview: what is chosen can be seen (a title sits at the top of a sheet).
    m_firstRowBox = new QComboBox(this);
    m_firstRowBox->setObjectName(QStringLiteral("首行数据框"));
    // One entry even when the sheet has no rows, so that the box always has a current index.
    for (int r = 0; r < std::max(1, rows); ++r)
        m_firstRowBox->addItem(english ? QStringLiteral("Row %1").arg(r + 1) : QStringLiteral("第 %1 行").arg(r + 1));
    // The guess is held to the last row the box offers.
    m_firstRowBox->setCurrentIndex(std::min(guessedFirst, m_firstRowBox->count() - 1));
    m_firstRowBox->setMinimumWidth(96);
    m_firstRowBox->setToolTip(english ? QStringLiteral("The rows above it (a title, the column captions) are not "
                                                       "imported.")
                                      : QStringLiteral("它上面的行（表格标题、列标题）不导入。"));
    firstRowLabel->setBuddy(m_firstRowBox);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("导入数量标签"));

    m_buttons = new QDialogButtonBox(this);
    QPushButton *ok =
        m_buttons->addButton(english ? QStringLiteral("OK") : QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    // showChoice() finds the button by this name to enable or disable it; under another name it
    // would stay enabled with nothing to import.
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
    choiceRow->addWidget(firstRowLabel);
    choiceRow->addWidget(m_firstRowBox);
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

    // The guess looks at the table itself, while the box offers no more than maxColumns(), so it
    // is cut to the last column offered.
    const int guessed = std::min(ImportColumns::guessColumn(table), columns - 1);
    m_columnBox->setCurrentIndex(guessed);
    // Connected only after both boxes are filled and set, since those steps emit the same signal
    // and showChoice() needs the finished widgets. The call at the end of the constructor draws
    // the first state.
    connect(m_columnBox, &QComboBox::currentIndexChanged, this, &ColumnChooser::showChoice);
    connect(m_firstRowBox, &QComboBox::currentIndexChanged, this, &ColumnChooser::showChoice);
    connect(m_preview->horizontalHeader(), &QHeaderView::sectionClicked, this, &ColumnChooser::setColumn);
    // A click on a row's number starts the import there.
    m_preview->verticalHeader()->setSectionsClickable(true);
    connect(m_preview->verticalHeader(), &QHeaderView::sectionClicked, this, &ColumnChooser::setFirstRow);
    showChoice();
}

int ColumnChooser::column() const
{
    return m_columnBox->currentIndex();
}

void ColumnChooser::setColumn(int column)
{
    if (column >= 0 && column < m_columnBox->count())
        m_columnBox->setCurrentIndex(column);
    // Needed also when the index stays the same: the box then emits no signal, but the click may
    // have altered the table's selection. After a real change showChoice() runs twice, with the
    // same result.
    showChoice();
}

int ColumnChooser::firstRow() const
{
    // A combo box without a current entry reports -1, which counts as the first row here.
    return std::max(0, m_firstRowBox->currentIndex());
}

// A row outside the box is ignored. No redraw is asked for here, because the box's signal runs
// showChoice() when the index changes.
void ColumnChooser::setFirstRow(int row)
{
    if (row >= 0 && row < m_firstRowBox->count())
        m_firstRowBox->setCurrentIndex(row);
}

// Counts over the table itself rather than the preview, which holds only its first rows.
qint64 ColumnChooser::entryCount() const
{
    return ImportColumns::entryCount(m_table, column(), firstRow());
}

// Changes neither combo box, so it cannot set itself off again through their signals. It sets
// every preview cell anew, which also clears the marks of the choice before.
void ColumnChooser::showChoice()
{
    const bool english = m_language == 2;
    const int chosen = column();
    m_preview->selectColumn(chosen);
    // The item is null when the sheet has no rows. Scrolling to row 0 brings the chosen column
    // into view and the top of the sheet with it.
    if (QTableWidgetItem *item = m_preview->item(0, chosen))
        m_preview->scrollToItem(item);
    // The rows left out are shaded and brown (5.2 : 1 on the shade), the caption row just above the data in
    // bold; every row keeps its number, the one the first-row box counts in.
    const int first = firstRow();
    for (int r = 0; r < m_preview->rowCount(); ++r) {
        for (int c = 0; c < m_preview->columnCount(); ++c) {
            if (QTableWidgetItem *item = m_preview->item(r, c)) {
                QFont f = item->font();
                // Set both ways, so the former caption row loses its bold when the first row
                // moves.
                f.setBold(r == first - 1);
                item->setFont(f);
                // An empty brush takes the cell's own colour away, and the view's alternating row
                // colours show again.
                item->setBackground(r < first ? QBrush(QColor(0xf3, 0xe6, 0xcf)) : QBrush());
                item->setForeground(r < first ? QBrush(QColor(0x73, 0x5a, 0x40)) : QBrush());
            }
        }
    }
    QStringList rowNames;
    // With first = 3 the row at index 2 is named "3 Caption" and the import starts at row 4. With
    // first = 0 no index equals -1, so no row is marked.
    for (int r = 0; r < m_preview->rowCount(); ++r)
        rowNames << (r == first - 1 ? (english ? QStringLiteral("%1 Caption") : QStringLiteral("%1 标题")).arg(r + 1)
                                    : QString::number(r + 1));
    m_preview->setVerticalHeaderLabels(rowNames);

    const qint64 count = entryCount();
    QString text;
    if (first == 0)
        text = english ? (count == 1 ? QStringLiteral("%1 participant will be imported from column %2")
                                     : QStringLiteral("%1 participants will be imported from column %2"))
                       : QStringLiteral("将从 %2 列导入 %1 个号码");
    else
        text = english ? (count == 1 ? QStringLiteral("%1 participant will be imported from column %2, row %3 on")
                                     : QStringLiteral("%1 participants will be imported from column %2, row %3 on"))
                       : QStringLiteral("将从 %2 列第 %3 行起导入 %1 个号码");
    // Fills %1 and %2 by number, whatever their order in the sentence; %3, if the text has one, is
    // left for the next call.
    text = text.arg(grouped(count), columnName(chosen));
    // Only the texts for a later start hold a third placeholder, and the row is shown counted from
    // 1.
    if (first > 0)
        text = text.arg(first + 1);
    m_countLabel->setText(text);
    if (QPushButton *ok = findChild<QPushButton *>(QStringLiteral("确定")))
        ok->setEnabled(count > 0);
}

// Both ways of answering end in the same test: a yes counts only if the choice gives at least one
// entry.
QCoro::Task<bool> ColumnChooser::ask(SequenceScope &scope)
{
    if (answerHook()) {
        const bool answered = answerHook()(*this);
        co_return answered &&entryCount() > 0;
    }
    setWindowModality(Qt::ApplicationModal);
    // Over the console, also without a window manager.
    adjustSize();
    // Centred after adjustSize(), as the position depends on the size, and before open(), so the
    // dialog does not appear elsewhere first.
    Dialogs::centreOver(this, parentWidget());
    open();
    // open() returns at once and no events run before this wait begins, so the finish cannot be
    // missed. The cast names the class that declares the signal.
    const bool answered = co_await scope.signal(static_cast<QDialog *>(this), &QDialog::finished);
    if (!answered)
        co_return false;
    // The entries are counted again here, so the result does not rest on the button's state alone.
    co_return result() == QDialog::Accepted &&entryCount() > 0;
}

// The function stays in force for every later ask(); passing an empty one brings the real dialog
// back.
void ColumnChooser::setAnswer(Answer answer)
{
    answerHook() = std::move(answer);
}
