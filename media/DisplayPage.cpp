/*
 * Lets the user pick the display and the size for the draw screens and announces the result with
 * drawScreenChosen. m_displays is a snapshot from m_source and m_chosen an index into it. Since a
 * new snapshot can order the displays differently, m_identity keeps the name and geometry by which
 * the chosen one is found again. Combo box choices, screen changes and the refresh button lead to
 * setChosen(), while a mode picked from the list goes through applyEntry() and changes only the
 * size.
 */
#include "media/DisplayPage.h"

#include "components/PictureButton.h"
#include "media/DisplayPicture.h"
#include "media/SharedDatabaseBox.h"
#include "media/VoiceSchedule.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

// Four captions with a blank line between two, in the order of the value fields; the field
// positions count on this spacing.
const char *const kValuesZh = "宽    度\r\n\r\n高    度\r\n\r\n颜色位深\r\n\r\n刷新频率";
const char *const kValuesEn = "   Width\r\n\r\n  Height\r\n\r\nColor depth\r\n\r\nRefresh Rate";

} // namespace

// Starts with the system's real displays as source; setDisplaySource() can put another in its
// place.
DisplayPage::DisplayPage(QWidget *parent) : QFrame(parent), m_source(&DisplaySettings::systemDisplays)
{
    setObjectName(QStringLiteral("显示设置外形框"));
    resize(796, 304);

    m_displayCaption = new QLabel(this);
    m_displayCaption->setObjectName(QStringLiteral("透明标签17"));
    m_displayCaption->setGeometry(16, 12, 128, 26);
    m_displayList = new QComboBox(this);
    m_displayList->setObjectName(QStringLiteral("组合框_显示器名称列表"));
    m_displayList->setGeometry(146, 12, 240, 26);
    // The combo box also signals changes made by the code. m_filling marks those, so that only a
    // choice by the user reaches chooseDisplay().
    connect(m_displayList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0)
            chooseDisplay(index);
    });

    m_modesGroup = new QGroupBox(this);
    m_modesGroup->setObjectName(QStringLiteral("分组框4"));
    m_modesGroup->setGeometry(16, 46, 370, 176);
    m_modes = new QListWidget(m_modesGroup);
    m_modes->setObjectName(QStringLiteral("列表框1"));
    m_modes->setGeometry(10, 24, 350, 142);
    m_modes->setAlternatingRowColors(true);
    // A double click and the apply button do the same; the button does nothing while no mode is
    // current.
    connect(m_modes, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { applyEntry(item->text()); });

    m_currentGroup = new QGroupBox(this);
    m_currentGroup->setObjectName(QStringLiteral("分组框5"));
    m_currentGroup->setGeometry(402, 4, 380, 150);
    m_valueCaptions = new QLabel(m_currentGroup);
    m_valueCaptions->setObjectName(QStringLiteral("透明标签18"));
    m_valueCaptions->setStyleSheet(QStringLiteral("font-size: 13px;"));
    m_valueCaptions->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Applies the style sheet's font now, so that the pitch is measured with the font the captions
    // are drawn in.
    m_valueCaptions->ensurePolished();
    const int pitch = QFontMetrics(m_valueCaptions->font()).lineSpacing() * 2;
    m_valueCaptions->setGeometry(12, 26, 110, 4 * pitch);
    const auto field = [this, pitch](const QString &name, int row) {
        auto *edit = new QLineEdit(m_currentGroup);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        // Centres the field on its caption line. With a line spacing of 18 the pitch is 36, and
        // row 1 gives 26 + 36 + (18 - 24) / 2 = 59: field and caption line are both centred on 71.
        edit->setGeometry(134, 26 + row * pitch + (pitch / 2 - 24) / 2, 200, 24);
        return edit;
    };
    m_width = field(QStringLiteral("编辑框79"), 0);
    m_height = field(QStringLiteral("编辑框80"), 1);
    m_depth = field(QStringLiteral("编辑框81"), 2);
    m_refresh = field(QStringLiteral("编辑框82"), 3);

    m_pictureCaption = new QLabel(this);
    m_pictureCaption->setObjectName(QStringLiteral("透明标签19"));
    m_pictureCaption->setGeometry(446, 160, 270, 20);
    m_primaryPicture = new DisplayPicture(this);
    m_primaryPicture->setObjectName(QStringLiteral("显示图片框"));
    m_primaryPicture->setGeometry(406, 182, 136, 112);
    m_secondaryPicture = new DisplayPicture(this);
    m_secondaryPicture->setObjectName(QStringLiteral("显示图片框2"));
    m_secondaryPicture->setGeometry(548, 182, 136, 112);

    const auto button = [this](const QString &name, int y) {
        auto *b = new PictureButton(this);
        b->setObjectName(name);
        b->setGeometry(694, y, 88, 36);
        return b;
    };
    m_refreshButton = button(QStringLiteral("刷新按钮"), 200);
    m_applyButton = button(QStringLiteral("按钮2"), 250);
    connect(m_refreshButton, &QAbstractButton::clicked, this, &DisplayPage::refreshDisplays);
    connect(m_applyButton, &QAbstractButton::clicked, this, [this] {
        if (QListWidgetItem *item = m_modes->currentItem())
            applyEntry(item->text());
    });

    m_shared = new SharedDatabaseBox(this);
    // Under the list of modes: where the winners database lives.
    m_shared->move(16, 226);

    // A display plugged in or out, or one that changed its resolution: read them again once Qt has settled
    // its list.
    const auto later = [this] { QTimer::singleShot(0, this, &DisplayPage::refreshDisplays); };
    // A new screen needs its own geometry connection, or a later change of its resolution would go
    // unnoticed.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, later](QScreen *screen) {
        watchScreen(screen);
        later();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, later);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, later);
    // Screens present from the start send no screenAdded, so they are connected here.
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);

    // Sets m_language before the first read, which uses it for the labels of the displays.
    setLanguage(1);
    refreshDisplays();
}

// To be called once for a screen: a second call would add a second connection and read the
// displays twice for one change.
void DisplayPage::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this,
            [this] { QTimer::singleShot(0, this, &DisplayPage::refreshDisplays); });
}

void DisplayPage::setDisplaySource(std::function<QList<DisplayInfo>()> source)
{
    m_source = std::move(source);
    // The old identity means nothing in the new source. Emptied, it makes refreshDisplays() treat
    // the read as a first one.
    m_identity = {};
    refreshDisplays();
}

// Takes over a given place without emitting drawScreenChosen, so the caller does not get its own
// value back as a change.
void DisplayPage::setDrawScreen(const DrawDisplay::Place &place)
{
    m_left = place.left;
    m_size = place.size;
    const DrawDisplay::Found found = DrawDisplay::find(m_displays, place.display, place.left);
    // A negative index from find() becomes 0. With no displays 0 points at nothing, which the
    // identity below, showModes() and showPictures() each check for.
    m_chosen = std::max(0, found.index);
    // Stores the geometry the display has now, so the next refresh sees it as unchanged and keeps
    // the size given here.
    m_identity = m_displays.isEmpty() ? DrawDisplayIdentity{}
                                      : DrawDisplayIdentity{m_displays[m_chosen].name, m_displays[m_chosen].geometry};
    m_filling = true;
    m_displayList->setCurrentIndex(m_chosen);
    m_filling = false;
    showModes();
    showPictures();
}

// Reads the displays again and finds the chosen one by its identity. The outcome is one of four:
// no display, chosen display lost or not yet known, unchanged, or changed in geometry.
void DisplayPage::refreshDisplays()
{
    m_displays = m_source ? m_source() : QList<DisplayInfo>();
    const DrawDisplay::Found found = DrawDisplay::find(m_displays, m_identity, m_left);

    // Clearing and refilling moves the current index several times; none of these moves is a
    // choice.
    m_filling = true;
    m_displayList->clear();
    for (int i = 0; i < m_displays.size(); ++i)
        m_displayList->addItem(DisplaySettings::displayLabel(i, m_displays[i], m_language));
    m_displayList->setCurrentIndex(found.index);
    m_filling = false;

    // Identity, position and size are kept, so the chosen display can be recognised when it is
    // back.
    if (m_displays.isEmpty()) {
        m_modes->clear();
        showPictures();
        return;
    }
    const DisplayInfo &display = m_displays[found.index];
    // An empty identity, as on the first read, also comes here; the display's size is then taken
    // only if find() reports a loss.
    if (found.lost || (m_identity.name.isEmpty() && !m_identity.geometry.isValid())) {
        // The display the draw screens went to is gone: they go to the primary one, at its size.
        setChosen(found.index, found.lost);
        return;
    }
    // Nothing moved: only the view is refreshed. The size stays, even a smaller one picked from
    // the modes, and no signal goes out.
    if (display.geometry == m_identity.geometry) {
        setChosen(found.index, false);
        return;
    }
    // The chosen display changed its resolution or its place: the draw screens follow it. A smaller mode
    // chosen from the list stays while it still fits.
    const QSize before = m_identity.geometry.size();
    const QSize now = display.geometry.size();
    // Say the display was 1920 x 1080. A draw size of 1280 x 720 stays when it becomes 1600 x 900,
    // but gives way to 1024 x 768, which is too narrow for it. A draw size of 1920 x 1080 was the
    // full display and follows the new size.
    const bool keepMode = m_size != before && m_size.width() <= now.width() && m_size.height() <= now.height();
    // Called without taking the size, so that the signal is sent once, below, after position and
    // size are both settled.
    setChosen(found.index, false);
    m_left = display.geometry.x();
    if (!keepMode) {
        m_size = now;
        showValues(display);
    }
    // Sent even when the size was kept, because the display's left edge may have moved.
    emit drawScreenChosen(place());
}

// A display picked by the user brings its full size with it, replacing a mode chosen before.
void DisplayPage::chooseDisplay(int index)
{
    if (index < 0 || index >= m_displays.size())
        return;
    setChosen(index, true);
}

// The index must be valid in m_displays. With takeSize the draw screens move to the display at its
// full size and listeners are told; without it the position, the size and the value fields stay
// untouched.
void DisplayPage::setChosen(int index, bool takeSize)
{
    m_chosen = index;
    const DisplayInfo &display = m_displays[index];
    m_identity = {display.name, display.geometry};
    m_filling = true;
    m_displayList->setCurrentIndex(index);
    m_filling = false;
    showModes();
    showPictures();
    if (!takeSize)
        return;
    m_left = display.geometry.x();
    m_size = display.geometry.size();
    showValues(display);
    emit drawScreenChosen(place());
}

// Shows the mode the display runs in; applyEntry() later replaces these texts with the mode
// picked.
void DisplayPage::showValues(const DisplayInfo &display)
{
    m_width->setText(QString::number(display.geometry.width()));
    m_height->setText(QString::number(display.geometry.height()));
    m_depth->setText(QString::number(display.depth));
    m_refresh->setText(QString::number(display.refreshRate));
}

void DisplayPage::showModes()
{
    m_modes->clear();
    // The range check covers an empty snapshot, where m_chosen can still be 0.
    if (m_chosen >= 0 && m_chosen < m_displays.size())
        m_modes->addItems(DisplaySettings::modeEntries(m_displays[m_chosen]));
}

// Only the first two displays have a picture. A missing one is passed as nullopt, and with the
// third display chosen neither picture is marked.
void DisplayPage::showPictures()
{
    const auto at = [this](int i) -> std::optional<DisplayInfo> {
        if (i < m_displays.size())
            return m_displays[i];
        return std::nullopt;
    };
    m_primaryPicture->setDisplay(at(0), m_chosen == 0);
    m_secondaryPicture->setDisplay(at(1), m_chosen == 1);
}

// Makes a listed mode the draw screens' size. Only m_size changes; m_left stays, so they remain on
// the same display.
void DisplayPage::applyEntry(const QString &text)
{
    // An entry of fewer than four pieces is ignored.
    const std::optional<DisplayMode> mode = DisplaySettings::parseEntry(text);
    if (!mode)
        return;
    m_width->setText(mode->width);
    m_height->setText(mode->height);
    m_depth->setText(mode->depth);
    m_refresh->setText(mode->refresh);
    const int width = VoiceSchedule::wholeNumber(m_width->text());
    const int height = VoiceSchedule::wholeNumber(m_height->text());
    // The fields already show the entry at this point, but without a positive width and height the
    // draw size stays as it was and nothing is emitted.
    if (width <= 0 || height <= 0)
        return;
    m_size = QSize(width, height);
    emit drawScreenChosen(place());
}

// 2 is English, any other value Chinese. The subwidgets are passed the same number.
void DisplayPage::setLanguage(int language)
{
    m_language = language;
    const bool english = language == 2;
    // Labels are changed in place, which keeps the current index. On the constructor's call both
    // lists are still empty and the loop does nothing.
    for (int i = 0; i < m_displayList->count() && i < m_displays.size(); ++i)
        m_displayList->setItemText(i, DisplaySettings::displayLabel(i, m_displays[i], language));
    m_shared->setLanguage(language);
    m_primaryPicture->setLanguage(language);
    m_secondaryPicture->setLanguage(language);
    m_displayCaption->setText(english ? QStringLiteral("Lottery display：") : QStringLiteral("开奖界面显示器："));
    m_modesGroup->setTitle(english ? QStringLiteral("SupportResolution") : QStringLiteral("支持分辨率"));
    m_currentGroup->setTitle(english ? QStringLiteral("Current resolution") : QStringLiteral("当前分辨率设置"));
    m_valueCaptions->setText(QString::fromUtf8(english ? kValuesEn : kValuesZh));
    m_pictureCaption->setText(english ? QStringLiteral("Main Display  Second Display")
                                      : QStringLiteral("主显示器       副显示器"));
    const QString lang = english ? QStringLiteral("en") : QStringLiteral("zh");
    // The names follow the language: refresh_en.png and refresh_en_hot.png for English, zh in
    // place of en otherwise.
    m_refreshButton->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/refresh_%1.png").arg(lang)));
    m_refreshButton->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/refresh_%1_hot.png").arg(lang)));
    m_applyButton->setNormalPicture(QPixmap(QStringLiteral(":/pictures/media/apply_%1.png").arg(lang)));
    m_applyButton->setHotPicture(QPixmap(QStringLiteral(":/pictures/media/apply_%1_hot.png").arg(lang)));
    m_displayList->setToolTip(english ? QStringLiteral("The draw screens and the adverts show full screen on this monitor")
                                      : QStringLiteral("开奖界面和广告在这个显示器上全屏显示"));
    m_modes->setToolTip(english ? QStringLiteral("Double-click a resolution to make it the draw screens' size")
                                : QStringLiteral("双击一种分辨率，作为开奖界面的大小"));
    m_refreshButton->setToolTip(english ? QStringLiteral("Read the connected monitors again")
                                        : QStringLiteral("重新读取所连接的显示器"));
    m_applyButton->setToolTip(english ? QStringLiteral("Make the chosen resolution the draw screens' size")
                                      : QStringLiteral("把选中的分辨率作为开奖界面的大小"));
}
