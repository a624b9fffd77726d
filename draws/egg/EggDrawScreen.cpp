/*
 * Runs rounds of egg smashing on a sprite stage. A press swaps in the striking hammer and counts
 * in the ratio cycle; the release swaps the raised one back, looks for an egg under it and breaks
 * the one it finds. A miss is final at once, while a win passes through a short coroutine wait
 * before anything is counted or handed out. m_phase decides what a press, a release or the space
 * bar may do, and sprite handles are plain ints that have to be reset whenever the stage is
 * cleared.
 */
#include "draws/egg/EggDrawScreen.h"

#include "draws/game/PacingChoice.h"
#include "platform/Clock.h"
#include "state/AppState.h"
#include "components/AnimationStage.h"
#include "components/SpriteTemplate.h"
#include "draws/egg/EggGeometry.h"
#include "draws/egg/EggPanel.h"
#include "draws/game/DesignLayout.h"
#include "draws/game/Keypad.h"
#include "draws/game/PrizeQuantity.h"
#include "draws/game/SoundFolder.h"
#include "draws/game/WinPanel.h"
#include "draws/game/WinPanelGeometry.h"
#include "platform/Random.h"
#include "platform/Sequence.h"
#include "platform/SoundPlayer.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <cmath>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kCrack = QStringLiteral("Broken.mp3");
const QString kFanfare = QStringLiteral("Winning.mp3");
// Has the value of Qt::Key_Space (0x20), so it compares directly with the reported key code.
constexpr int kSpace = 32;

// A name with no matching resource gives a null QImage; nothing is reported here.
QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/pictures/egg/%1.png").arg(name));
}

// The win panel stands in the middle of the design.
QPoint panelCorner()
{
    return WinPanel::centredIn(QSize(GameScreen::kDesignWidth, GameScreen::kDesignHeight));
}

// Panel fields are measured from the panel's own corner; the shift turns them into design
// coordinates for the layout.
QRect onPanel(const WinPanelGeometry::Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height).translated(panelCorner());
}

// Classes count from 1 and the array from 0. Class 0, which m_prizeClass holds while nothing is
// won, gives an empty text instead of a read outside the array.
QString className(int prizeClass)
{
    static const QString names[] = {QStringLiteral("一等奖"), QStringLiteral("二等奖"), QStringLiteral("三等奖")};
    return prizeClass >= 1 && prizeClass <= 3 ? names[prizeClass - 1] : QString();
}

// There is no range check, so egg must be 1 to 6. Egg 4 reads kEggAt[3] and gives (432, 342).
QPoint eggCorner(int egg)
{
    const EggGeometry::Point at = EggGeometry::kEggAt[egg - 1];
    return QPoint(at.x, at.y);
}

} // namespace

EggDrawScreen::EggDrawScreen(AppState &state, EggPanel *panel, WinnersList *winners)
    : GameScreen(state, QStringLiteral("window6"), QStringLiteral("egg")), m_panel(panel), m_winners(winners),
      m_rules(state.winRule(), PrizeQuantity::ratioFromText(panel ? panel->ratioText() : QString()))
{
    setObjectName(QStringLiteral("EggDrawScreen"));
    setWindowTitle(QStringLiteral("砸蛋抽奖"));

    // Opening.
    Random::seedFromClock();
    // Has to come first: layEggs() and replaceHammer() use the templates and pictures made here
    // without checking them.
    buildControls();
    layEggs();
    replaceHammer(m_raised, QPoint(EggGeometry::kHammerStart.x, EggGeometry::kHammerStart.y));
    showPointer(false);
    m_rules.open();
    if (m_panel) {
        QList<qint64> quantities;
        // Pacing works on whole quantities of at least 0, in class order: a box read as 2.7 counts
        // as 2, one read as -3 as 0.
        for (int c = 1; c <= 3; ++c)
            quantities << static_cast<qint64>(
                std::max(0.0, std::trunc(PrizeQuantity::readNumber(m_panel->quantityBox(c)->text()))));
        m_pacing = m_panel->pacing()->pacingFrom(Clock::now(), quantities);
    }
    m_phase = Phase::Ready;
    soundFolder().write(QStringLiteral(":/sounds/egg/Broken.mp3"), kCrack);
    soundFolder().write(QStringLiteral(":/sounds/wheel/Winning.mp3"), kFanfare);
    designLayout()->relayout();
}

EggDrawScreen::~EggDrawScreen()
{
    // Its sequences end and its onClosing() runs while its members are whole.
    endBeforeDestruction();
}

// Makes what lasts through all rounds: pictures, templates, labels and keypad. The sprites
// themselves come later from layEggs(), replaceHammer() and smash().
void EggDrawScreen::buildControls()
{
    AnimationStage *stage = this->stage();
    stage->setBackgroundPicture(picture(QStringLiteral("stage")));
    stage->setMarginPicture(picture(QStringLiteral("backdrop")), QPoint(360, 96));
    connect(stage, &AnimationStage::mouseMoved, this, &EggDrawScreen::onMouseMoved);
    connect(stage, &AnimationStage::leftButtonPressed, this, &EggDrawScreen::onPressed);
    // Queued: the release and the space bar's end message never run inside the stage's own handlers.
    connect(stage, &AnimationStage::leftButtonReleased, this, &EggDrawScreen::onReleased, Qt::QueuedConnection);
    connect(
        stage, &AnimationStage::watchedKeyPressed, this,
        [this](int key, Qt::KeyboardModifiers) {
            if (key == kSpace)
                nextParticipant();
        },
        Qt::QueuedConnection);

    for (int egg = 1; egg <= EggGeometry::kEggs; ++egg) {
        m_whole[egg - 1] = picture(QStringLiteral("egg%1").arg(egg));
        m_brokenPictures[egg - 1] = picture(QStringLiteral("broken%1").arg(egg));
        // One template per egg, because smash() changes the picture and size of the struck egg
        // alone.
        m_eggTemplates[egg - 1] = new SpriteTemplate(QStringLiteral("动画物体%1").arg(egg), this);
    }
    m_raised = picture(QStringLiteral("hammer_raised"));
    m_striking = picture(QStringLiteral("hammer_striking"));
    m_hammerTemplate = new SpriteTemplate(QStringLiteral("动画物体7"), this);
    m_hammerTemplate->setSize(QSize(EggGeometry::kHammerWidth, EggGeometry::kHammerHeight));
    for (int c = 1; c <= 3; ++c)
        m_prizePictures[c - 1] = picture(QStringLiteral("prize%1").arg(c));
    // Gets its size here but no picture: smash() sets that once the class is chosen.
    m_prizeTemplate = new SpriteTemplate(QStringLiteral("动画物体8"), this);
    m_prizeTemplate->setSize(QSize(EggGeometry::kPrizeWidth, EggGeometry::kPrizeHeight));
    m_noPrizeTemplate = new SpriteTemplate(QStringLiteral("动画物体9"), this);
    m_noPrizeTemplate->setPicture(picture(QStringLiteral("noprize")));
    m_noPrizeTemplate->setSize(QSize(EggGeometry::kPrizeWidth, EggGeometry::kPrizeHeight));
    m_winPanel = std::make_unique<WinPanel>(stage, QStringLiteral("动画物体10"),
                                            QImage(QStringLiteral(":/pictures/game/win_panel.png")), this);

    // The prize won, lettered on the win panel: the panel covers the egg and its prize picture.
    m_prizeClassLabel = new QLabel(surface());
    m_prizeClassLabel->setObjectName(QStringLiteral("奖项标签"));
    m_prizeClassLabel->setAlignment(Qt::AlignCenter);
    // Clicks on the lettering pass through to what lies beneath it.
    m_prizeClassLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *shadow = new QGraphicsDropShadowEffect(m_prizeClassLabel);
    shadow->setColor(QColor(0, 0, 0, 200));
    shadow->setOffset(0, 2);
    shadow->setBlurRadius(6);
    m_prizeClassLabel->setGraphicsEffect(shadow);
    designLayout()->place(m_prizeClassLabel, onPanel(WinPanelGeometry::kPrizeClass));
    m_prizeClassLabel->hide();
    m_prizeNameLabel = new QLabel(surface());
    m_prizeNameLabel->setObjectName(QStringLiteral("奖品标签"));
    m_prizeNameLabel->setAlignment(Qt::AlignCenter);
    designLayout()->place(m_prizeNameLabel, onPanel(WinPanelGeometry::kPrizeName));
    m_prizeNameLabel->hide();
    // Font sizes follow the scale of the design, so they are set on each relayout. Connected here,
    // before the constructor asks for its first one.
    connect(designLayout(), &DesignLayout::relaidOut, this, &EggDrawScreen::onRelaidOut);

    KeypadConfig config = KeypadConfig::egg();
    // m_prizeClass and the name box are read when the number is committed, not when the keypad is
    // built, so the row carries the prize of the current win. With class 0 nameBox() returns null
    // and no row is written.
    config.commit = [this](const QString &phone) {
        const QLineEdit *name = m_panel ? m_panel->nameBox(m_prizeClass) : nullptr;
        if (m_winners && name)
            m_winners->appendWinnerRow(phone, QStringLiteral("砸蛋奖"), name->text());
    };
    // Closing the keypad leaves the phase at Done, so the space bar can still bring the next
    // participant.
    config.onClose = [this] { hidePrize(); };
    m_keypad = new Keypad(surface(), config, this);
    designLayout()->placeKeypad(m_keypad, WinPanel::keypadOn(panelCorner()));
}

void EggDrawScreen::onRelaidOut()
{
    // Fonts go in the style sheets: the console's style sheet, which this window may inherit, overrides setFont.
    m_prizeClassLabel->setStyleSheet(
        QStringLiteral("color: #ffd84a; background: transparent; font-size: %1px; font-weight: bold;")
            .arg(designLayout()->scaledPixels(30)));
    m_prizeNameLabel->setStyleSheet(
        QStringLiteral("color: #a00a18; background: transparent; font-size: %1px; font-weight: bold;")
            .arg(designLayout()->scaledPixels(20)));
    // A style sheet font reaches font() when the widget is polished. letterPrize() measures with
    // that font, so without this step the name could be shortened for the old size.
    m_prizeClassLabel->ensurePolished();
    m_prizeNameLabel->ensurePolished();
    // A prize on show is lettered again because the room for its name has changed with the scale.
    if (m_prizeClass != 0)
        letterPrize();
}

// Works from m_prizeClass, so callers set that first. Without a panel the name stays empty and the
// class is still shown.
void EggDrawScreen::letterPrize()
{
    const QLineEdit *box = m_panel ? m_panel->nameBox(m_prizeClass) : nullptr;
    const QString name = box ? box->text() : QString();
    m_prizeClassLabel->setText(className(m_prizeClass));
    // One line, shortened to the field; the winners list gets the whole name.
    QString shown = name;
    // Line breaks would spoil the single line: "a\r\nb" becomes "a b".
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    // The 12 scaled pixels keep the text clear of the label's edges. A longer name ends in an
    // ellipsis, and the tooltip carries it whole.
    m_prizeNameLabel->setText(
        QFontMetrics(m_prizeNameLabel->font())
            .elidedText(shown, Qt::ElideRight, m_prizeNameLabel->width() - designLayout()->scaledPixels(12)));
    m_prizeNameLabel->setToolTip(name);
}

// Leaves m_prizeClass, the phase and the keypad alone; nextParticipant() hides the keypad itself.
void EggDrawScreen::hidePrize()
{
    m_winPanel->hide();
    m_prizeClassLabel->hide();
    m_prizeNameLabel->hide();
}

// Overwrites the handles in m_eggs without destroying the old sprites, so the stage must be empty
// of eggs before the call.
void EggDrawScreen::layEggs()
{
    for (int egg = 1; egg <= EggGeometry::kEggs; ++egg) {
        SpriteTemplate *t = m_eggTemplates[egg - 1];
        // Picture and size are both set again because smash() leaves the broken ones on the
        // template of the egg it hit.
        t->setPicture(m_whole[egg - 1]);
        t->setSize(QSize(EggGeometry::kEggWidth, EggGeometry::kEggHeight));
        const QPoint at = eggCorner(egg);
        m_eggs[egg - 1] = stage()->createSprite(*t, at.x(), at.y());
    }
    m_broken = 0;
}

// The hammer changes its look by being destroyed and made anew, which keeps one hammer at most on
// the stage. The handle changes each time, so don't hold on to an old one.
void EggDrawScreen::replaceHammer(const QImage &picture, const QPoint &at)
{
    destroyHammer();
    m_hammerTemplate->setPicture(picture);
    m_hammer = stage()->createSprite(*m_hammerTemplate, at.x(), at.y());
}

// Does nothing when there is no hammer: handle 0 stands for none, here and in onMouseMoved().
void EggDrawScreen::destroyHammer()
{
    if (m_hammer)
        stage()->destroySprite(m_hammer);
    m_hammer = 0;
}

// Read back from the stage's cursor, so there is no separate flag to keep in step with
// showPointer().
bool EggDrawScreen::isPointerHidden() const
{
    return stage()->cursor().shape() == Qt::BlankCursor;
}

void EggDrawScreen::showPointer(bool shown)
{
    // Over the stage only: the keypad's labels and the rest of the desktop keep their pointer.
    if (shown)
        stage()->unsetCursor();
    else
        stage()->setCursor(Qt::BlankCursor);
}

// For moments when no mouse event brings a position: the global pointer is mapped to the stage
// widget, then to the design.
QPoint EggDrawScreen::mouseOnStage() const
{
    return stage()->toDesign(stage()->mapFromGlobal(QCursor::pos()));
}

void EggDrawScreen::onMouseMoved(const QPoint &position)
{
    // A raised hammer still follows during the award's wait unless a press has taken it away. Once
    // the result stands there is none to move until the next round.
    if (m_hammer)
        stage()->moveSprite(m_hammer, position.x(), position.y());
}

void EggDrawScreen::onPressed(const QPoint &position)
{
    if (isClosing())
        return;
    if (m_phase == Phase::Ready)
        replaceHammer(m_striking, position);
    else
        destroyHammer();
    // Every press takes its place in the ratio cycle, whatever the phase.
    m_rules.press(PrizeQuantity::ratioFromText(m_panel ? m_panel->ratioText() : QString()));
}

// Tests the sprite now in m_hammer, so onReleased() places the raised hammer first. When it
// overlaps several eggs the lowest number is taken; 0 means a release over no egg.
int EggDrawScreen::eggUnderHammer() const
{
    for (int egg = 1; egg <= EggGeometry::kEggs; ++egg) {
        if (stage()->spritesOverlap(m_eggs[egg - 1], m_hammer))
            return egg;
    }
    return 0;
}

void EggDrawScreen::onReleased(const QPoint &position)
{
    // The queued connection can deliver a release after closing has begun.
    if (isClosing())
        return;
    if (m_phase != Phase::Ready) {
        destroyHammer();
        return;
    }
    replaceHammer(m_raised, position);
    if (const int egg = eggUnderHammer())
        smash(egg);
    // The first release of a round starts the key watch, whether or not it hit an egg. m_released
    // keeps later releases from repeating the call until nextParticipant() clears it.
    if (!m_released) {
        m_released = true;
        stage()->watchKeys(400, {kSpace});
    }
}

// Collects, in ascending order, the classes that have something left and that pacing allows now:
// with class 1 used up and the others open, the list is {2, 3}. It appends without clearing, so
// pass an empty list. Without a panel nothing is available and no smash can win.
bool EggDrawScreen::anyQuantity(QList<int> *available) const
{
    for (int c = 1; c <= 3; ++c) {
        const QLineEdit *box = m_panel ? m_panel->quantityBox(c) : nullptr;
        if (box && PrizeQuantity::isAvailable(box->text()) && m_pacing.allows(c, Clock::now()))
            available->append(c);
    }
    return !available->isEmpty();
}

void EggDrawScreen::smash(int egg)
{
    sound().effect(soundFile(kCrack));
    // EggPanel::save() stores 1 for the random rule and 2 for the ratio rule. Plays are logged
    // under the random rule, while award() logs wins under either.
    const bool randomRule = m_rules.winRule() != 2;
    if (randomRule)
        DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::eggLogName(), DailyCounter::Plays);

    const QPoint at = eggCorner(egg);
    SpriteTemplate *shell = m_eggTemplates[egg - 1];
    stage()->destroySprite(m_eggs[egg - 1]);
    shell->setPicture(m_brokenPictures[egg - 1]);
    shell->setSize(QSize(EggGeometry::kBrokenWidth, EggGeometry::kBrokenHeight));
    // Egg 2 stands at (589, 88), so its broken picture goes to (527, 86) and its result picture to
    // (612, 40).
    m_eggs[egg - 1] =
        stage()->createSprite(*shell, at.x() + EggGeometry::kBrokenOffset.x, at.y() + EggGeometry::kBrokenOffset.y);
    m_broken = egg;

    QList<int> available;
    // A winning smash with nothing left to give gives nothing: no count, no fanfare, the no-prize picture.
    const bool wins = m_rules.smashWins(egg) && anyQuantity(&available);
    const QPoint result(at.x() + EggGeometry::kPrizeOffset.x, at.y() + EggGeometry::kPrizeOffset.y);
    if (wins) {
        // The list holds at least one class here, because wins is true only if anyQuantity() found
        // one.
        const int prizeClass = EggRules::chooseClass(available);
        m_prizeTemplate->setPicture(m_prizePictures[prizeClass - 1]);
        m_result = stage()->createSprite(*m_prizeTemplate, result.x(), result.y());
        // From here on the smash is under way: a second click during the wait smashes nothing.
        m_phase = Phase::Smashing;
        sequences().run(award(prizeClass));
        return;
    }
    // Added to y, so it puts the picture lower: under the random rule egg 1 gets 88 - 48 + 4 = 44
    // instead of 40.
    const int lift = egg == 1 && randomRule ? 4 : 0;
    m_result = stage()->createSprite(*m_noPrizeTemplate, result.x(), result.y() + lift);
    destroyHammer();
    m_phase = Phase::Done;
}

// The prize is given after the egg has shown it for a moment. Counting the win, using up the quantity and opening
// the keypad happen together, when it is given: a screen closed during the wait has given nothing and counted nothing.
QCoro::Task<> EggDrawScreen::award(int prizeClass)
{
    // prizeClass is passed by value, so the coroutine keeps its own copy after smash() has
    // returned. A false result leaves before the first side effect.
    const bool open = co_await sequences().pause(kFanfareDelayMs);
    if (!open)
        co_return;
    sound().play(soundFile(kFanfare));
    destroyHammer();
    m_phase = Phase::Done;
    // Set only now, so a relayout during the wait finds 0 and letters nothing.
    m_prizeClass = prizeClass;
    DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::eggLogName(), DailyCounter::Wins);
    // Written back to the panel's own box, which the next smash and nextParticipant() read again.
    QLineEdit *quantity = m_panel ? m_panel->quantityBox(prizeClass) : nullptr;
    if (quantity)
        quantity->setText(PrizeQuantity::decreased(quantity->text()));
    m_pacing.recordWin(prizeClass);
    showPrize(prizeClass);
}

void EggDrawScreen::showPrize(int prizeClass)
{
    m_winPanel->showAt(panelCorner());
    // Must precede letterPrize(), which takes the class from this member.
    m_prizeClass = prizeClass;
    letterPrize();
    for (QLabel *label : {m_prizeClassLabel, m_prizeNameLabel}) {
        label->show();
        label->raise();
    }
    // The keypad is worked with the mouse, so the pointer comes back until the next round hides
    // it.
    showPointer(true);
    m_keypad->show();
}

void EggDrawScreen::nextParticipant()
{
    // Only a result that stands: the space bar during the award's wait is ignored.
    if (isClosing() || m_phase != Phase::Done || !m_released)
        return;
    QStringList quantities;
    for (int c = 1; c <= 3; ++c)
        quantities.append(m_panel ? m_panel->quantityBox(c)->text() : QString());
    if (PrizeQuantity::allUsedUp(quantities)) {
        stage()->destroyAllSprites();
        // The hammer went with the other sprites. A handle left over would make onMouseMoved() and
        // destroyHammer() work on a sprite that is gone.
        m_hammer = 0;
        showPointer(true);
        m_keypad->hide();
        hidePrize();
        endActivity();
        return;
    }
    stage()->destroyAllSprites();
    m_hammer = 0;
    m_result = 0;
    layEggs();
    // The space bar brings no mouse position, so the hammer is put where the pointer is now
    // instead of waiting for the next move.
    replaceHammer(m_raised, mouseOnStage());
    showPointer(false);
    m_rules.nextParticipant();
    m_phase = Phase::Ready;
    m_prizeClass = 0;
    // The key watch and m_released are reset together; the first release of the new round sets
    // both again.
    stage()->unwatchKeys();
    m_released = false;
    m_keypad->hide();
    // The last participant's number must not stand in the box when the keypad opens again.
    m_keypad->edit()->clear();
    hidePrize();
}

void EggDrawScreen::onClosing()
{
    // Gives the pointer back if the screen closes while the hammer has replaced it.
    showPointer(true);
}
