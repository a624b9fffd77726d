/*
 * Builds the photo mode's settings panel and answers questions about it straight from its live
 * controls, so an edit counts from the moment it is made. The constructor lays out four prize
 * rows, the choice between draw and sign-in, and the controls belonging to each choice;
 * showMeetingBox() swaps those two sets. confirm() checks the prizes for a draw only, then selects
 * the draw mode and hides the panel. The object names given in the constructor tie the controls to
 * the caption table in applyLanguage(), and restoreSetup() has to bring the visible set back in
 * line after it changes the controls.
 */
#include "draws/photo/PhotoPanel.h"

#include "state/AppState.h"
#include "components/PictureButton.h"
#include "components/KeptControls.h"
#include "components/ColumnCaption.h"
#include "components/UiTexts.h"
#include "draws/photo/PhoneSignInBox.h"
#include "draws/photo/PhoneSignInSettings.h"
#include <QSpinBox>
#include "draws/photo/PhotoRules.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The width showMeetingBox() gives the box back after having shrunk it to 0.
constexpr int kMeetingWidth = 281;

// The two numbers end up in the object names (58 gives 编辑框58), so they must stay as they are for
// whoever looks the boxes up by name. The sample is the name a prize starts with; the last row
// starts without one.
const struct
{
    int nameBox;
    int quantityBox;
    const char *sample;
} kRows[PhotoPanel::kTiers] = {
    {58, 65, "笔记本电脑"},
    {66, 67, "数码相机"},
    {68, 69, "精美保温杯"},
    {70, 71, ""},
};

// The prize rows stand on every second line of the one multi-line caption: each prize, 数量, and the
// encouragement row's note.
constexpr int kCaptionLeft = 24;
constexpr int kCaptionTop = 65;
constexpr int kLinePitch = 16;
constexpr int kNameLeft = 96;
constexpr int kCountColumn = 258;
constexpr int kNoteColumn = 366;

} // namespace

// The order matters in places: the caption is made before the boxes that lie on it, and the
// captions are filled in last, when every control they name exists.
PhotoPanel::PhotoPanel(AppState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    connect(&m_state, &AppState::uiLanguageChanged, this, &PhotoPanel::applyLanguage);
    setObjectName(QStringLiteral("照片抽奖外形框"));
    resize(563, 296);
    setStyleSheet(
        QStringLiteral("QGroupBox { color: #f6d98a; border: 1px solid #b07c26; border-radius: 6px; margin-top: 10px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 3px; }"
                       "QLabel { color: #fff1c1; font-size: 14px; } QRadioButton { color: #fff1c1; font-size: 14px; }"
                       "QLineEdit { font-size: 14px; }"));

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("透明标签8"));
    title->setGeometry(0, 4, 563, 30);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #f6d98a;"));

    auto *prizeHeader = new QLabel(this);
    prizeHeader->setObjectName(QStringLiteral("照片奖品名称标题"));
    prizeHeader->setGeometry(kNameLeft, 38, 180, 20);
    prizeHeader->setAlignment(Qt::AlignCenter);
    // Made first, so the boxes lie above it.
    auto *captions = new ColumnCaption(this);
    captions->setObjectName(QStringLiteral("透明标签11"));
    // Seven lines of 16 pixels hold the four prizes with a blank line between each two. The width
    // leaves the same margin on both sides: 563 - 48 = 515.
    captions->setGeometry(kCaptionLeft, kCaptionTop, 563 - 2 * kCaptionLeft, 7 * kLinePitch);
    captions->setGrid({0, kCountColumn, kNoteColumn}, kLinePitch);
    for (int i = 0; i < kTiers; ++i) {
        const int top = kCaptionTop + 2 * i * kLinePitch + kLinePitch / 2 - 13;
        m_names[i] = new QLineEdit(QString::fromUtf8(kRows[i].sample), this);
        m_names[i]->setObjectName(QStringLiteral("编辑框%1").arg(kRows[i].nameBox));
        m_names[i]->setGeometry(kNameLeft, top, 180, 26);
        // The first three prizes start with 2 winners each; the encouragement prize starts blank,
        // which reads as 0.
        m_quantities[i] = new QLineEdit(i < 3 ? QStringLiteral("2") : QString(), this);
        m_quantities[i]->setObjectName(QStringLiteral("编辑框%1").arg(kRows[i].quantityBox));
        // Column positions count from the caption's left edge, so its offset is added here: 24 +
        // 258 + 40 = 322 in the panel.
        m_quantities[i]->setGeometry(kCaptionLeft + kCountColumn + 40, top, 60, 26);
    }

    m_drawSystem = new QRadioButton(QStringLiteral("抽奖系统"), this);
    m_drawSystem->setObjectName(QStringLiteral("抽奖系统单选框"));
    m_drawSystem->setGeometry(24, 192, 110, 26);
    // Both radio buttons have the panel as parent, so Qt unchecks one when the other is checked.
    m_drawSystem->setChecked(true);
    m_signInSystem = new QRadioButton(QStringLiteral("签到系统"), this);
    m_signInSystem->setObjectName(QStringLiteral("签到系统单选框"));
    m_signInSystem->setGeometry(140, 192, 110, 26);

    m_meetingGroup = new QGroupBox(QStringLiteral("签到会议名称"), this);
    m_meetingGroup->setObjectName(QStringLiteral("分组框8"));
    m_meetingGroup->setGeometry(16, 224, 310, 62);
    m_meeting = new QLineEdit(m_meetingGroup);
    m_meeting->setObjectName(QStringLiteral("会议编辑框"));
    m_meeting->setGeometry(12, 24, kMeetingWidth, 28);
    // A choice of the draw: it gives way to the sign-in's phone box.
    m_excludeWinners = new QCheckBox(QStringLiteral("已中奖者不再参加"), this);
    m_excludeWinners->setObjectName(QStringLiteral("排除已中奖复选框"));
    m_excludeWinners->setGeometry(262, 192, 188, 26);
    m_phoneBox = new PhoneSignInBox(m_state.settingsFile(), this);
    // The sign-in page's address and port live in the settings file.
    m_phoneBox->setProperty(KeptControls::kNotKept, true);
    m_phoneBox->move(332, 184);
    m_guestsPerPhoneCaption = new QLabel(this);
    m_guestsPerPhoneCaption->setObjectName(QStringLiteral("手机签到每机人数标签"));
    m_guestsPerPhoneCaption->setGeometry(332, 252, 66, 26);
    m_guestsPerPhone = new QSpinBox(this);
    m_guestsPerPhone->setObjectName(QStringLiteral("手机签到每机人数编辑框"));
    m_guestsPerPhone->setGeometry(398, 252, 48, 26);
    m_guestsPerPhone->setRange(1, PhoneSignInSettings::kMostGuestsPerPhone);
    m_guestsPerPhone->setValue(PhoneSignInSettings::guestsPerPhone(m_state.settingsFile()));
    // Connected after setValue(), so that showing the stored number does not write it back; later
    // changes are saved at once.
    connect(m_guestsPerPhone, &QSpinBox::valueChanged, this,
            [this](int value) { PhoneSignInSettings::saveGuestsPerPhone(m_state.settingsFile(), value); });
    showMeetingBox(false);
    // setChecked() does not emit clicked, so code that changes the choice has to call
    // showMeetingBox() itself, as restoreSetup() does.
    connect(m_drawSystem, &QRadioButton::clicked, this, [this] { showMeetingBox(false); });
    connect(m_signInSystem, &QRadioButton::clicked, this, [this] {
        showMeetingBox(true);
        m_meeting->setFocus();
    });

    m_confirm = new PictureButton(this);
    m_confirm->setObjectName(QStringLiteral("启动照片抽奖"));
    m_confirm->setGeometry(452, 244, 96, 40);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { confirm(); });
    applyLanguage(m_state.uiLanguage());
}

// Swaps the controls of the two systems. The exclusion check box and the phone box overlap on the
// panel, so one must be hidden while the other shows. The group box around the meeting name stays
// visible in both cases.
void PhotoPanel::showMeetingBox(bool on)
{
    // Hidden by its width: the box keeps its text while the draw system is chosen.
    m_meeting->setEnabled(on);
    m_meeting->resize(on ? kMeetingWidth : 0, m_meeting->height());
    m_phoneBox->setVisible(on);
    m_excludeWinners->setVisible(!on);
    m_guestsPerPhoneCaption->setVisible(on);
    m_guestsPerPhone->setVisible(on);
    if (on)
        m_meeting->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
}

// Goes over the first three tiers once for names, once for missing quantities and once for
// negative ones, and stops at the first problem. The encouragement tier is not checked, because it
// may be left blank.
bool PhotoPanel::confirm()
{
    // A sign-in hands out no prizes, so blank rows must not hold it up.
    if (!m_signInSystem->isChecked()) {
        const QString title = QStringLiteral("错误提示");
        for (int i = 0; i < 3; ++i) {
            if (m_names[i]->text().isEmpty()) {
                Dialogs::show(this, QStringLiteral("奖品名称不能为空,"), title, MessageIcon::Warning);
                return false;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (m_quantities[i]->text().isEmpty()) {
                Dialogs::show(this, QStringLiteral("奖品数量不能为空,"), title, MessageIcon::Warning);
                return false;
            }
        }
        for (int i = 0; i < 3; ++i) {
            // Text that is not a number reads as 0 and passes, while -1 is refused. The tolerance
            // treats a value as close to zero as -0.00000001 as zero.
            if (PhotoRules::readNumber(m_quantities[i]->text()) < -0.0000001) {
                Dialogs::show(this, QStringLiteral("奖品数量不能为负,"), title, MessageIcon::Warning);
                return false;
            }
        }
    }
    m_state.setDrawMode(3);
    hide();
    return true;
}

QLineEdit *PhotoPanel::nameBox(int tier) const
{
    // Tier 1 sits at index 0; a tier outside 1 to 4 gives nullptr.
    return tier >= 1 && tier <= kTiers ? m_names[tier - 1] : nullptr;
}

QLineEdit *PhotoPanel::quantityBox(int tier) const
{
    return tier >= 1 && tier <= kTiers ? m_quantities[tier - 1] : nullptr;
}

bool PhotoPanel::signInSelected() const
{
    return m_signInSystem->isChecked();
}

bool PhotoPanel::excludeEarlierWinners() const
{
    return m_excludeWinners->isChecked();
}

QString PhotoPanel::meetingName() const
{
    return m_meeting->text();
}

void PhotoPanel::applyLanguage(int language)
{
    // The first text of an entry is the object name set in the constructor; a control renamed
    // there needs the same change here.
    static const UiText texts[] = {
        {"抽奖系统单选框", "抽奖系统", "Lottery"},
        {"签到系统单选框", "签到系统", "Signature"},
        {"分组框8", "签到会议名称", "Conference Name"},
        {"排除已中奖复选框", "已中奖者不再参加", "Earlier winners excluded"},
        {"透明标签8", "照片式抽奖说明", "Photo-style draw"},
        {"透明标签11",
         "一等奖             数量\r\n\r\n二等奖             数量\r\n\r\n三等奖             数量\r\n\r\n鼓励奖     "
         "        数量        (此栏可空)",
         "   ONE             Num\r\n\r\n   Two             Num\r\n\r\n Three             Num\r\n\r\nspirit     "
         "        Num        (Null)"},
        {"照片奖品名称标题", "奖品名称", "Prize name"}};
    UiTexts::apply(this, texts, language);
    m_phoneBox->setLanguage(language);
    const bool english = language == 2;
    m_guestsPerPhoneCaption->setText(english ? QStringLiteral("Per phone") : QStringLiteral("每机限签"));
    const QString tip = english ? QStringLiteral("Guests one phone may sign in while the sign-in screen is open")
                                : QStringLiteral("签到屏幕每次打开时，一部手机最多可签到的来宾人数");
    m_guestsPerPhone->setToolTip(tip);
    m_guestsPerPhoneCaption->setToolTip(tip);
    m_confirm->setToolTip(UiTexts::saveTip(language));
}

int PhotoPanel::guestsPerPhone() const
{
    return m_guestsPerPhone->value();
}

QJsonObject PhotoPanel::setup() const
{
    return KeptControls::setupOf(this);
}

bool PhotoPanel::restoreSetup(const QJsonObject &setup, const QJsonObject &defaults)
{
    const bool read = KeptControls::restore(
        this, setup, defaults,
        KeptControls::numbers({m_quantities[0], m_quantities[1], m_quantities[2], m_quantities[3]}));
    // Restoring can switch the radio buttons without a click, so the controls that belong to the
    // choice are shown or hidden here.
    showMeetingBox(m_signInSystem->isChecked());
    return read;
}
