/*
 * Builds the wheel's setup form in code, keeps track of the chosen layout and checks the entries
 * before a draw may use them. A layout button leads through `chooseLayout()` to `showLayout()`,
 * which stores the type in the application state, swaps the group boxes and decides whether the
 * ratio rule is offered; `open()` and `restoreSetup()` reach the same function. `save()` then
 * validates the group on show, tidies its quantities, passes on the win rule and hides the panel.
 * The prizes themselves stay in the edit boxes, which other code reaches through `nameBox()` and
 * `quantityBox()`. `m_layout` is 0 until a layout has been chosen, although the three-prize group
 * is already on show then.
 */
#include "draws/wheel/WheelPanel.h"

#include "draws/game/PacingChoice.h"
#include "platform/Clock.h"

#include "state/AppState.h"
#include "components/ColumnCaption.h"
#include "components/KeptControls.h"
#include "components/PictureButton.h"
#include "components/UiTexts.h"
#include "draws/game/PrizeQuantity.h"
#include "draws/wheel/WheelGeometry.h"
#include "platform/Dialogs.h"
#include "records/DailyDrawLog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Tolerance for comparing quantities read as doubles: a value within it of zero counts as zero in
// `save()`.
constexpr double kEpsilon = 0.0000001;
constexpr int kGroupTop = 104;
// Left edges of the selection mark, one per layout. The layout buttons take their positions from
// these as well, so a changed value moves both together.
constexpr int kMarkLefts[WheelPanel::kLayouts] = {102, 238, 375, 507};

// What differs between the layouts, as data for `buildLayout()`. The strings are UTF-8 literals
// and have to pass through `QString::fromUtf8`. The number arrays have room for eight prizes;
// shorter layouts leave the rest zero, and only the first `count` entries are read.
struct LayoutForm
{
    const char *button;
    const char *caption;
    const char *group;
    std::array<int, 8> names;
    std::array<int, 8> quantities;
    const char *captionName; // the group's one multi-line caption: each row's prize and 数量
    const char *zh;
    const char *en;
};

// The form's control numbers: name and quantity boxes of each prize, in prize order.
const LayoutForm kForms[WheelPanel::kLayouts] = {
    {"转3超级按钮",
     "三个奖项",
     "转盘三奖框",
     {11, 12, 13},
     {15, 16, 17},
     "标签1",
     "奖项一       数量\r\n\r\n奖项二       数量\r\n\r\n奖项三       数量",
     "  one        Num\r\n\r\n  Two        Num\r\n\r\nThree        Num"},
    {"转4超级按钮",
     "四个奖项",
     "转盘四奖框",
     {28, 30, 32, 34},
     {29, 31, 33, 35},
     "标签5",
     "一等奖           数量\r\n\r\n二等奖           数量\r\n\r\n三等奖           数量\r\n\r\n四等奖           数量",
     "  one            Num\r\n\r\n  Two            Num\r\n\r\nThree            Num\r\n\r\n Four            Num"},
    {"转5超级按钮",
     "五个奖项",
     "转盘五奖框",
     {18, 20, 22, 24, 26},
     {19, 21, 23, 25, 27},
     "标签3",
     "红奖框奖项          数量\r\n\r\n绿奖框奖项          数量\r\n\r\n橙奖框奖项          数量\r\n\r\n"
     "蓝奖框奖项          数量\r\n\r\n白奖框奖项          数量       可留空",
     "     Red            Num\r\n\r\n   Green            Num\r\n\r\n  Orange            Num\r\n\r\n"
     "    Blue            Num\r\n\r\n   White            Num       Null"},
    {"转8超级按钮",
     "八个奖项",
     "转盘八奖框",
     {36, 38, 40, 42, 44, 46, 48, 50},
     {37, 39, 41, 43, 45, 47, 49, 51},
     "透明标签7",
     "一奖      数量    五奖      数量\r\n\r\n二奖      数量    六奖      数量\r\n\r\n三奖      数量    七奖      "
     "数量\r\n\r\n四奖      数量    八奖      数量",
     "  I       Num       V      Num\r\n\r\n II       Num      VI      Num\r\n\r\nIII       Num     VII      "
     "Num\r\n\r\n IV       Num    VIII      Num"},
};

// The rows of a layout stand on every second line of its caption. One column of rows, or two for eight prizes.
constexpr int kCaptionTop = 8;
// Five rows fill the group at 13 pixels a line; fewer rows stand wider apart.
constexpr int linePitch(int rows)
{
    // A caption of n rows is 2n - 1 lines high: 5 rows give 9 × 13 = 117 pixels, 4 give 7 × 15 =
    // 105 and 3 give 5 × 17 = 85, all within the 138 pixel group.
    return rows >= 5 ? 13 : rows == 4 ? 15 : 17;
}
// Rows stand two lines apart, 26 pixels at the tightest pitch, so boxes of 24 still leave a gap of
// 2. A taller box would overlap the next one in the five-prize layout.
constexpr int kBoxHeight = 24;
// Horizontal offsets from the left edge of a row: `caption`, `count` and `optional` place caption
// text, the others the two edit boxes. Each box must end before the next text starts; in the wide
// row the name box ends at 94 + 190 = 284, before the count at 292. `optional` is used by the
// single-column form only.
struct RowGrid
{
    int caption, name, nameWidth, count, quantity, quantityWidth, optional;
};
constexpr RowGrid kWideRow{0, 94, 190, 292, 336, 56, 404};
constexpr RowGrid kNarrowRow{0, 48, 118, 172, 212, 44, 0};
// Shift from the first column of prizes to the second. It must exceed the end of a narrow row, 212
// + 44 = 256, and still let the second column end inside the group: 10 + 274 + 256 = 540 of 547.
constexpr int kSecondColumn = 274;

QString boxName(int number)
{
    // The number becomes part of the object name, and `applyLanguage()` addresses the white
    // prize's box by the name built from 26, so renumbering `kForms` means changing that entry
    // too.
    return QStringLiteral("编辑框%1").arg(number);
}

} // namespace

WheelPanel::WheelPanel(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    connect(&m_state, &AppState::uiLanguageChanged, this, &WheelPanel::applyLanguage);
    setObjectName(QStringLiteral("转盘抽奖外形框"));
    resize(563, 296);
    setStyleSheet(QStringLiteral(
        "QGroupBox { color: #f6d98a; border: 1px solid #b07c26; border-radius: 6px; margin-top: 8px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 3px; }"
        "QLabel { color: #fff1c1; } QRadioButton { color: #fff1c1; }"
        "QPushButton { color: #fff1c1; background: qlineargradient(y1:0, y2:1, stop:0 #c4182c, stop:1 #6a0818);"
        " border: 1px solid #f2c75c; border-radius: 8px; font-size: 14px; padding: 0 4px; }"
        "QPushButton:hover { background: qlineargradient(y1:0, y2:1, stop:0 #e8283c, stop:1 #8e1426); }"));

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("转盘设置标题"));
    title->setGeometry(0, 4, 563, 30);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #f6d98a;"));

    for (int k = 1; k <= kLayouts; ++k)
        buildLayout(k);

    m_selectionMark = new QLabel(this);
    m_selectionMark->setObjectName(QStringLiteral("图片框3"));
    m_selectionMark->setGeometry(kMarkLefts[0], 96, 24, 8);
    m_selectionMark->setStyleSheet(QStringLiteral("background: #f2c75c; border-radius: 3px;"));
    m_selectionMark->hide();

    buildRuleGroup();
    // Top right, beside the title.
    m_pacing = new PacingChoice(this);
    m_pacing->setGeometry(392, 6, 164, 26);
    // Comes last because it dereferences the save button, the pacing control and every layout's
    // caption, all of which must exist by now.
    applyLanguage(m_state.uiLanguage());
}

void WheelPanel::buildLayout(int wheelType)
{
    // `wheelType` runs from 1 to `kLayouts` and is not checked here; the arrays are indexed from
    // 0.
    const LayoutForm &form = kForms[wheelType - 1];
    LayoutControls &c = m_layouts[wheelType - 1];
    c.button = new QPushButton(QString::fromUtf8(form.caption), this);
    c.button->setObjectName(QString::fromUtf8(form.button));
    // Centred over the selection mark's place; the last one ends where the group boxes end.
    c.button->setGeometry(kMarkLefts[wheelType - 1] - 24, 48, 72, 40);
    connect(c.button, &QPushButton::clicked, this, [this, wheelType] { chooseLayout(wheelType); });

    c.group = new QGroupBox(this);
    c.group->setObjectName(QString::fromUtf8(form.group));
    c.group->setGeometry(8, kGroupTop, 547, 138);
    // Matches the unchosen state, `m_layout` 0, in which the first group is shown without a
    // selection mark.
    c.group->setVisible(wheelType == 1);
    // The geometry of type 3 lists four prizes, as its white rest has no area of its own. The form
    // needs a row for it too, hence 4 + 1 = 5.
    c.count = WheelGeometry::layout(wheelType).prizeCount + (wheelType == 3 ? 1 : 0);
    const bool twoColumns = c.count > 5;
    const RowGrid &grid = twoColumns ? kNarrowRow : kWideRow;
    const int rows = twoColumns ? 4 : c.count;
    const int pitch = linePitch(rows);

    // Made first, so the boxes lie above it.
    c.caption = new ColumnCaption(c.group);
    c.caption->setObjectName(QString::fromUtf8(form.captionName));
    c.caption->setGeometry(10, kCaptionTop, 547 - 20, (2 * rows - 1) * pitch);
    if (twoColumns)
        c.caption->setGrid({grid.caption, grid.count, kSecondColumn, kSecondColumn + grid.count}, pitch);
    else
        c.caption->setGrid({grid.caption, grid.count, grid.optional}, pitch);

    for (int i = 0; i < c.count; ++i) {
        // Fills the first column downwards, then the second. With eight prizes and 4 rows, index 5
        // gives column 1, row 1: the sixth prize stands second in the right column.
        const int column = i / rows, row = i % rows;
        const int left = 10 + column * kSecondColumn;
        // Centres the box on its caption line, which is every second one. At pitch 13 the first
        // row gives 8 + 0 + 6 - 12 = 2 and the second 8 + 26 + 6 - 12 = 28.
        const int top = kCaptionTop + 2 * row * pitch + pitch / 2 - kBoxHeight / 2;
        c.names[i] = new QLineEdit(c.group);
        c.names[i]->setObjectName(boxName(form.names[i]));
        c.names[i]->setGeometry(left + grid.name, top, grid.nameWidth, kBoxHeight);
        c.quantities[i] = new QLineEdit(QStringLiteral("2"), c.group);
        c.quantities[i]->setObjectName(boxName(form.quantities[i]));
        c.quantities[i]->setGeometry(left + grid.quantity, top, grid.quantityWidth, kBoxHeight);
        if (wheelType == 3 && i == 4)
            c.names[i]->setPlaceholderText(QStringLiteral("可留空"));
    }
}

void WheelPanel::buildRuleGroup()
{
    m_ruleGroup = new QGroupBox(this);
    m_ruleGroup->setObjectName(QStringLiteral("分组框1"));
    m_ruleGroup->setGeometry(8, 244, 547, 50);

    // Both radio buttons share this parent, so Qt keeps them exclusive: checking one unchecks the
    // other.
    m_randomRule = new QRadioButton(QStringLiteral("随机中奖"), m_ruleGroup);
    m_randomRule->setObjectName(QStringLiteral("单选框1"));
    m_randomRule->setGeometry(12, 14, 90, 26);
    m_randomRule->setChecked(true);
    m_ratioRule = new QRadioButton(QStringLiteral("比例中奖"), m_ruleGroup);
    m_ratioRule->setObjectName(QStringLiteral("单选框2"));
    m_ratioRule->setGeometry(110, 14, 90, 26);

    m_ratioLabel = new QLabel(QStringLiteral("1:"), m_ruleGroup);
    m_ratioLabel->setObjectName(QStringLiteral("标签2"));
    m_ratioLabel->setGeometry(206, 15, 16, 24);
    m_ratio = new QLineEdit(QStringLiteral("1"), m_ruleGroup);
    m_ratio->setObjectName(QStringLiteral("编辑框14"));
    m_ratio->setGeometry(224, 15, 56, 24);
    showRatioControls(false);
    // `clicked` fires for the user's presses but not for `setChecked()`. Code that changes the
    // rule itself therefore has to call `showRatioControls()` afterwards, as `chooseLayout()`,
    // `open()` and `restoreSetup()` do.
    connect(m_randomRule, &QRadioButton::clicked, this, [this] { showRatioControls(false); });
    connect(m_ratioRule, &QRadioButton::clicked, this, [this] { showRatioControls(true); });

    m_sealMark = new QLabel(m_ruleGroup);
    m_sealMark->setObjectName(QStringLiteral("图片框16"));
    m_sealMark->setGeometry(330, 14, 25, 25);
    m_sealMark->hide();

    m_saveButton = new PictureButton(m_ruleGroup);
    m_saveButton->setObjectName(QStringLiteral("图形按钮2"));
    m_saveButton->setGeometry(440, 6, 96, 40);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { save(); });
}

void WheelPanel::showRatioControls(bool on)
{
    m_ratioLabel->setVisible(on);
    m_ratio->setVisible(on);
}

// A deliberate choice of layout starts again from the random rule, even when the same layout is
// pressed twice, and announces the change. `showLayout()` alone does neither, which is why
// reopening and restoring go there directly.
void WheelPanel::chooseLayout(int wheelType)
{
    if (wheelType < 1 || wheelType > kLayouts)
        return;
    showLayout(wheelType);
    m_randomRule->setChecked(true);
    m_ratioRule->setChecked(false);
    showRatioControls(false);
    emit setupChanged();
}

void WheelPanel::open()
{
    if (m_layout == 0) {
        // The first opening acts as a press on the three-prize button, so it takes the whole path
        // of a user's choice, including `setupChanged`.
        m_layouts[0].button->click();
        return;
    }
    showLayout(m_layout);
    showRatioControls(m_ratioRule->isChecked());
}

// Expects a type from 1 to `kLayouts`; callers must rule out 0 first. It may uncheck the ratio
// rule but leaves the ratio box as it was, so callers follow it with `showRatioControls()`.
void WheelPanel::showLayout(int wheelType)
{
    m_layout = wheelType;
    // Hidden before every check, so a layout without a sealed log today shows no mark at all.
    m_sealMark->hide();
    m_selectionMark->move(kMarkLefts[wheelType - 1], 96);
    m_state.setWheelType(wheelType);
    DailyDrawLog::showSealMark(
        m_sealMark, DailyDrawLog::checkDailyLogSeal(m_state.runDirectory(), DailyDrawLog::wheelLogName(wheelType)));
    m_selectionMark->show();
    m_selectionMark->raise();
    for (int k = 1; k <= kLayouts; ++k)
        m_layouts[k - 1].group->setVisible(k == wheelType);
    // The test below uses `isHidden()`, which reports this button's own flag. `isVisible()` would
    // also be false whenever the panel itself is hidden, and would then drop a valid ratio rule.
    m_ratioRule->setVisible(wheelType == 1 || wheelType == 3);
    // The four and eight prize wheels have no ratio rule.
    if (m_ratioRule->isHidden() && m_ratioRule->isChecked())
        m_randomRule->setChecked(true);
}

QJsonObject WheelPanel::setup() const
{
    QJsonObject setup = KeptControls::setupOf(this);
    // The chosen layout is a member and not the value of a control, so it is added separately,
    // under the key that `restoreSetup()` reads.
    setup.insert(QStringLiteral("layout"), m_layout);
    return setup;
}

// Returns true only when both the layout and the controls could be read from `setup`; otherwise
// defaults stand in for what was unreadable.
bool WheelPanel::restoreSetup(const QJsonObject &setup, const QJsonObject &defaults)
{
    const QJsonValue layout = setup.value(QStringLiteral("layout"));
    const int kept = layout.toInt(-1);
    // Accepts only a whole number from 0 to `kLayouts`. A missing value, a text, 2.5 or 5 fails
    // and the default layout is used; 0 is valid and means that none was chosen.
    const bool layoutRead = layout.isDouble() && kept >= 0 && kept <= kLayouts && layout.toDouble() == kept;
    const int type = layoutRead ? kept : defaults.value(QStringLiteral("layout")).toInt();
    if (type > 0) {
        showLayout(type);
    } else {
        m_layout = 0;
        m_selectionMark->hide();
        m_sealMark->hide();
        for (int k = 1; k <= kLayouts; ++k)
            m_layouts[k - 1].group->setVisible(k == 1);
    }
    QList<const QWidget *> numberBoxes{m_ratio};
    // Only the first `count` boxes were created for a layout, so the list must stop there.
    for (const LayoutControls &c : m_layouts)
        numberBoxes.append(QList<const QWidget *>(c.quantities.begin(), c.quantities.begin() + c.count));
    // Stored in a variable first, so the controls are restored even when the layout was
    // unreadable; a call placed after `&&` would be skipped then.
    const bool controlsRead = KeptControls::restore(this, setup, defaults, KeptControls::numbers(numberBoxes));
    // `showLayout()` made this check before the controls were restored. The restored values can
    // select the ratio rule again on a wheel that does not offer it, so the check is repeated.
    if (type > 0 && m_ratioRule->isHidden() && m_ratioRule->isChecked())
        m_randomRule->setChecked(true);
    showRatioControls(m_ratioRule->isChecked());
    return layoutRead && controlsRead;
}

// Returns false at the first problem, after a message, with the panel still open and nothing
// written: the boxes and the state change only once every check has passed.
bool WheelPanel::save()
{
    int shown = 0;
    for (int k = 1; k <= kLayouts; ++k) {
        // Asks for the group's own flag, so the answer does not depend on whether the panel is on
        // screen.
        if (!m_layouts[k - 1].group->isHidden())
            shown = k;
    }
    if (shown == 0)
        return false;
    const LayoutControls &c = m_layouts[shown - 1];
    const QString title = QStringLiteral("设置错误");
    for (int i = 0; i < c.count; ++i) {
        const bool optional = shown == 3 && i == 4;
        if (!optional && c.names[i]->text().isEmpty()) {
            Dialogs::show(this, QStringLiteral("奖品内容不能为空"), title, MessageIcon::Warning);
            return false;
        }
    }
    for (int i = 0; i < c.count; ++i) {
        const double quantity = PrizeQuantity::readNumber(c.quantities[i]->text());
        const bool optional = shown == 3 && i == 4;
        // Ordinary prizes need more than zero, while the optional white prize may also have
        // exactly 0. The negated comparisons refuse NaN as well, since any comparison with it is
        // false.
        if (optional ? !(quantity >= -kEpsilon) : !(quantity > kEpsilon)) {
            Dialogs::show(this, QStringLiteral("奖品数量不能为空或负数"), title, MessageIcon::Warning);
            return false;
        }
    }
    // An empty text means no objection. The pacing is judged against the current time, so a choice
    // accepted earlier can be refused on a later save.
    if (const QString problem = m_pacing->problem(Clock::now()); !problem.isEmpty()) {
        Dialogs::show(this, problem, title, MessageIcon::Warning);
        return false;
    }
    // Written back as the numbers just checked (" 2" and "+2" become "2"), so the screen's rule on the texts gives
    // every prize the check let through.
    for (int i = 0; i < c.count; ++i)
        c.quantities[i]->setText(PrizeQuantity::canonicalQuantity(c.quantities[i]->text()));
    // 1 stands for the random rule, 2 for the ratio rule.
    m_state.setWinRule(m_randomRule->isChecked() ? 1 : 2);
    m_state.setDrawMode(2);
    hide();
    return true;
}

int WheelPanel::prizeCount(int wheelType) const
{
    // Counts the rows of the form, so type 3 gives 5 here where its geometry says 4. An unknown
    // type gives 0, which makes `nameBox()` and `quantityBox()` return null for it.
    return wheelType >= 1 && wheelType <= kLayouts ? m_layouts[wheelType - 1].count : 0;
}

QLineEdit *WheelPanel::nameBox(int wheelType, int prize) const
{
    if (prize < 1 || prize > prizeCount(wheelType))
        return nullptr;
    return m_layouts[wheelType - 1].names[prize - 1];
}

QLineEdit *WheelPanel::quantityBox(int wheelType, int prize) const
{
    if (prize < 1 || prize > prizeCount(wheelType))
        return nullptr;
    return m_layouts[wheelType - 1].quantities[prize - 1];
}

QString WheelPanel::ratioText() const
{
    // Returned as typed; turning it into a number is left to the reader.
    return m_ratio->text();
}

void WheelPanel::applyLanguage(int language)
{
    static const UiText texts[] = {{"转盘设置标题", "转盘抽奖设置", "Prize wheel setting"},
                                   {"单选框1", "随机中奖", "Random"},
                                   {"单选框2", "比例中奖", "Ratio"},
                                   {"转3超级按钮", "三个奖项", "Three"},
                                   {"转4超级按钮", "四个奖项", "Four"},
                                   {"转5超级按钮", "五个奖项", "Five"},
                                   {"转8超级按钮", "八个奖项", "Eight"},
                                   // The white prize of the five-prize wheel may be left empty.
                                   {"编辑框26", "可留空", "Optional"}};
    // Entries are matched to controls by object name, so the names set while building and those in
    // the table must agree. Language 2 selects the English captions below, any other value the
    // Chinese ones.
    UiTexts::apply(this, texts, language);
    m_saveButton->setToolTip(UiTexts::saveTip(language));
    m_pacing->setLanguage(language);
    for (int k = 0; k < kLayouts; ++k)
        m_layouts[k].caption->setText(QString::fromUtf8(language == 2 ? kForms[k].en : kForms[k].zh));
}
