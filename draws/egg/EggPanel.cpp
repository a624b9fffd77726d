/*
 * Builds the settings page of the egg draw and holds its prizes while the draw runs: the screen
 * reads the name, quantity and ratio boxes through the accessors and writes lowered quantities
 * back into them. save() checks the entries first and, when they pass, stores the rule and draw
 * mode in AppState and hides the page. Controls are tied to their translations by object name, so
 * renaming one means changing the table in applyLanguage() too.
 */
#include "draws/egg/EggPanel.h"

#include "draws/game/PacingChoice.h"
#include "platform/Clock.h"

#include "state/AppState.h"
#include "components/ColumnCaption.h"
#include "components/PictureButton.h"
#include "components/KeptControls.h"
#include "components/UiTexts.h"
#include "draws/game/PrizeQuantity.h"
#include "platform/Dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

namespace {

// readNumber() gives a fractional value, so "more than none" is tested against a small margin
// instead of 0 itself.
constexpr double kEpsilon = 0.0000001;

// The numbers in the object names of one class's two boxes: class 2 has 编辑框61 for the name and
// 编辑框62 for the quantity.
struct ClassForm
{
    int name;
    int quantity;
};
const ClassForm kForms[EggPanel::kClasses] = {{59, 60}, {61, 62}, {63, 64}};

// The prize rows stand on every second line of the one multi-line caption: each class, then 数量.
constexpr int kCaptionLeft = 16;
constexpr int kCaptionTop = 42;
constexpr int kLinePitch = 17;
constexpr int kCountColumn = 246;

QString boxName(int number)
{
    return QStringLiteral("编辑框%1").arg(number);
}

} // namespace

EggPanel::EggPanel(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    connect(&m_state, &AppState::uiLanguageChanged, this, &EggPanel::applyLanguage);
    setObjectName(QStringLiteral("砸蛋抽奖外形框"));
    resize(563, 296);
    setStyleSheet(
        QStringLiteral("QGroupBox { color: #f6d98a; border: 1px solid #b07c26; border-radius: 6px; margin-top: 8px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 3px; }"
                       "QLabel { color: #fff1c1; } QRadioButton { color: #fff1c1; }"));

    auto *title = new QLabel(QStringLiteral("砸蛋抽奖设置框"), this);
    title->setObjectName(QStringLiteral("透明标签15"));
    title->setGeometry(0, 4, 563, 30);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #f6d98a;"));

    auto *egg = new QLabel(this);
    egg->setObjectName(QStringLiteral("砸蛋图片"));
    egg->setGeometry(24, 52, 112, 130);
    egg->setPixmap(QPixmap(QStringLiteral(":/pictures/egg/egg1.png"))
                       .scaled(egg->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    egg->setAlignment(Qt::AlignCenter);

    auto *prizes = new QGroupBox(QStringLiteral("奖项设置"), this);
    prizes->setObjectName(QStringLiteral("砸蛋奖项框"));
    prizes->setGeometry(152, 40, 403, 150);
    auto *nameHead = new QLabel(prizes);
    nameHead->setObjectName(QStringLiteral("砸蛋奖品名称标题"));
    nameHead->setGeometry(kCaptionLeft + 62, 16, 180, 20);
    nameHead->setAlignment(Qt::AlignCenter);
    // Made first, so the boxes lie above it.
    auto *captions = new ColumnCaption(prizes);
    captions->setObjectName(QStringLiteral("透明标签12"));
    // Five lines high: three class lines with a blank one between each two, 5 × 17 = 85.
    captions->setGeometry(kCaptionLeft, kCaptionTop, 403 - 2 * kCaptionLeft, 5 * kLinePitch);
    captions->setGrid({0, kCountColumn}, kLinePitch);
    for (int i = 0; i < kClasses; ++i) {
        // Centres a box 26 high on its caption line. For class 2 the line starts at 42 + 34 = 76
        // and its middle is 84, so the box starts at 71.
        const int top = kCaptionTop + 2 * i * kLinePitch + kLinePitch / 2 - 13;
        m_names[i] = new QLineEdit(prizes);
        m_names[i]->setObjectName(boxName(kForms[i].name));
        m_names[i]->setGeometry(kCaptionLeft + 62, top, 180, 26);
        m_quantities[i] = new QLineEdit(QStringLiteral("2"), prizes);
        m_quantities[i]->setObjectName(boxName(kForms[i].quantity));
        m_quantities[i]->setGeometry(kCaptionLeft + kCountColumn + 42, top, 80, 26);
    }

    auto *rules = new QGroupBox(QStringLiteral("中奖方式"), this);
    rules->setObjectName(QStringLiteral("砸蛋规则框"));
    rules->setGeometry(8, 200, 547, 88);
    // The two radio buttons share a parent, which makes them exclusive; save() therefore needs to
    // ask only this one.
    m_randomRule = new QRadioButton(QStringLiteral("随机中奖"), rules);
    m_randomRule->setObjectName(QStringLiteral("单选框3"));
    m_randomRule->setGeometry(16, 30, 100, 26);
    m_randomRule->setChecked(true);
    m_ratioRule = new QRadioButton(QStringLiteral("比例中奖"), rules);
    m_ratioRule->setObjectName(QStringLiteral("单选框4"));
    m_ratioRule->setGeometry(124, 30, 100, 26);
    m_ratioLabel = new QLabel(QStringLiteral("1:"), rules);
    m_ratioLabel->setObjectName(QStringLiteral("砸蛋比例透明标签"));
    m_ratioLabel->setGeometry(230, 31, 18, 24);
    m_ratio = new QLineEdit(QStringLiteral("4"), rules);
    m_ratio->setObjectName(QStringLiteral("砸蛋比例编辑框"));
    m_ratio->setGeometry(250, 31, 64, 24);
    // Needed because setChecked() above emits no clicked signal, so the two handlers below answer
    // the user's clicks alone.
    showRatioControls(false);
    connect(m_randomRule, &QRadioButton::clicked, this, [this] { showRatioControls(false); });
    connect(m_ratioRule, &QRadioButton::clicked, this, [this] { showRatioControls(true); });

    m_saveButton = new PictureButton(rules);
    m_saveButton->setObjectName(QStringLiteral("图形按钮4"));
    m_saveButton->setGeometry(440, 24, 96, 40);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { save(); });
    // Top right, beside the title, leaving the corner to the mark of the day's log check.
    m_pacing = new PacingChoice(this);
    m_pacing->setGeometry(358, 6, 164, 26);
    // Comes last: it sets texts and tooltips on controls that must already exist, m_ratio,
    // m_saveButton and m_pacing among them.
    applyLanguage(m_state.uiLanguage());
}

// Hiding the ratio box keeps its text, so ratioText() returns the same value under either rule.
void EggPanel::showRatioControls(bool on)
{
    m_ratioLabel->setVisible(on);
    m_ratio->setVisible(on);
}

// Stops at the first problem with one message and returns false. Nothing is written before the
// last check has passed, so a refused save leaves boxes and state as they were.
bool EggPanel::save()
{
    const QString title = QStringLiteral("设置错误");
    for (const QLineEdit *name : m_names) {
        if (name->text().isEmpty()) {
            Dialogs::show(this, QStringLiteral("奖品名称忘记写啦?"), title, MessageIcon::Warning);
            return false;
        }
    }
    // A quantity below 0 is written back as 0 below, so it counts as none here.
    bool anyPrize = false;
    // One class with something to give is enough: quantities of -1, 0 and 3 pass, while 0, 0 and 0
    // are refused.
    for (const QLineEdit *quantity : m_quantities)
        anyPrize = anyPrize || PrizeQuantity::readNumber(quantity->text()) > kEpsilon;
    if (!anyPrize) {
        Dialogs::show(this, QStringLiteral("奖品数量不能都为零"), title, MessageIcon::Warning);
        return false;
    }
    // An empty text means the pacing choice has no problem; any other text is the message to show.
    if (const QString problem = m_pacing->problem(Clock::now()); !problem.isEmpty()) {
        Dialogs::show(this, problem, title, MessageIcon::Warning);
        return false;
    }
    // The screen then reads the same number the check read; a negative quantity could never be given.
    for (QLineEdit *quantity : m_quantities)
        quantity->setText(PrizeQuantity::canonicalQuantity(quantity->text()));
    // EggDrawScreen takes the rule over in its constructor, so a change saved later does not reach
    // a screen already open.
    m_state.setWinRule(m_randomRule->isChecked() ? 1 : 2);
    m_state.setDrawMode(5);
    hide();
    return true;
}

// Null for anything but 1 to 3. The draw screen relies on this for class 0, which it holds while
// no prize is won.
QLineEdit *EggPanel::nameBox(int prizeClass) const
{
    return prizeClass >= 1 && prizeClass <= kClasses ? m_names[prizeClass - 1] : nullptr;
}

// Returns the box itself, not its text: the draw screen sets the lowered quantity through it after
// a win, and the panel then shows what is left.
QLineEdit *EggPanel::quantityBox(int prizeClass) const
{
    return prizeClass >= 1 && prizeClass <= kClasses ? m_quantities[prizeClass - 1] : nullptr;
}

QString EggPanel::ratioText() const
{
    return m_ratio->text();
}

void EggPanel::applyLanguage(int language)
{
    // Both caption texts need the same line structure: the blank line between classes is what
    // keeps each class level with its boxes, two line pitches apart.
    static const UiText texts[] = {
        {"单选框3", "随机中奖", "Random"},
        {"单选框4", "比例中奖", "Ratio"},
        {"透明标签15", "砸蛋抽奖设置框", "Egg-type setting"},
        {"透明标签12", "一等奖              数量\r\n\r\n二等奖              数量\r\n\r\n三等奖              数量",
         "   One              Num\r\n\r\n   Two              Num\r\n\r\n Three              Num"},
        {"砸蛋奖项框", "奖项设置", "Prizes"},
        {"砸蛋奖品名称标题", "奖品名称", "Prize name"},
        {"砸蛋规则框", "中奖方式", "Winning rule"}};
    UiTexts::apply(this, texts, language);
    // Set by hand because the table above carries the controls' texts, not their tooltips.
    // Language 2 is English; every other value gives Chinese here.
    m_ratio->setToolTip(language == 2 ? QStringLiteral("One win in every N eggs broken")
                                      : QStringLiteral("每N次砸蛋中一次奖"));
    m_saveButton->setToolTip(UiTexts::saveTip(language));
    m_pacing->setLanguage(language);
}

QJsonObject EggPanel::setup() const
{
    return KeptControls::setupOf(this);
}

bool EggPanel::restoreSetup(const QJsonObject &setup, const QJsonObject &defaults)
{
    // Lists the boxes to be treated as numbers, the three quantities and the ratio; the prize
    // names stay out of it, being free text.
    const bool read = KeptControls::restore(
        this, setup, defaults, KeptControls::numbers({m_quantities[0], m_quantities[1], m_quantities[2], m_ratio}));
    // Restoring a radio button is not a user's click, so the clicked handlers can't be relied on
    // to show or hide the ratio box. This runs whatever the result of the restore.
    showRatioControls(m_ratioRule->isChecked());
    return read;
}
