/*
 * Runs a game of three dice against the points, quantities and names typed in the operator's
 * panel. m_phase steers it: throwDice() goes from Ready to Rolling, the first die's finished
 * animation to Growing, and showResult() to Result once the pop-up has grown. reset() then leads
 * back to Ready, or to Ended when the prizes are used up. The faces are drawn only after the roll,
 * so the sprites decide nothing. The panel's boxes are the shared state: they are read anew for
 * each result, and a win writes the lowered quantity back.
 */
#include "draws/dice/DiceDrawScreen.h"

#include "state/AppState.h"
#include "components/AlphaPicture.h"
#include "components/AnimationStage.h"
#include "components/PictureButton.h"
#include "components/SpriteTemplate.h"
#include "draws/dice/DiceGeometry.h"
#include "draws/dice/DicePanel.h"
#include "draws/dice/DicePopup.h"
#include "draws/dice/DicePrizeStrip.h"
#include "draws/dice/DiceRules.h"
#include "draws/game/DesignLayout.h"
#include "draws/game/Keypad.h"
#include "draws/game/PrizeQuantity.h"
#include "draws/game/SoundFolder.h"
#include "platform/Random.h"
#include "platform/Sequence.h"
#include "platform/SoundPlayer.h"
#include "platform/TimeScale.h"
#include "records/DailyDrawLog.h"
#include "records/WinnersList.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace {

using G = DiceGeometry;

QRect toRect(const G::Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

QImage picture(const QString &name)
{
    return QImage(QStringLiteral(":/pictures/dice/%1.png").arg(name));
}

QByteArray resourceBytes(const QString &resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The order matters: the generator is seeded before standDice() picks faces, and buildControls()
// creates the templates, the strip and the timer that the later steps use. Without a panel the
// screen still opens, with empty points.
DiceDrawScreen::DiceDrawScreen(AppState &state, DicePanel *panel, WinnersList *winners)
    : GameScreen(state, QStringLiteral("window5"), QStringLiteral("dice")), m_panel(panel), m_winners(winners)
{
    setObjectName(QStringLiteral("DiceDrawScreen"));
    setWindowTitle(QStringLiteral("掷骰子抽奖"));

    // Opening.
    Random::seedFromClock();
    buildControls();
    standDice();
    m_backdrop = stage()->createSprite(*m_backdropTemplate, G::kBackdrop.left, G::kBackdrop.top, false);

    // The strip shows the faces of the points that win, also when the operator changes them during the activity.
    showStripFaces();
    if (m_panel)
        for (int prize = 1; prize <= 3; ++prize)
            connect(m_panel->pointsBox(prize), &QLineEdit::textChanged, this, &DiceDrawScreen::showStripFaces);

    soundFolder().write(QStringLiteral(":/sounds/dice/rolling.mp3"), rollingSound());
    soundFolder().write(QStringLiteral(":/sounds/dice/win.mp3"), winSound());
    soundFolder().write(QStringLiteral(":/sounds/dice/nowin.mp3"), noWinSound());

    designLayout()->relayout();
    m_strip->restart();
    // Started before the timer, so that the first onStripTimer() measures its elapsed time from
    // here.
    m_stripClock.start();
    m_stripTimer->start(TimeScale::scaledPeriod(kStripFrameMs));
}

DiceDrawScreen::~DiceDrawScreen()
{
    // Its sequences end and its onClosing() runs while its members are whole.
    endBeforeDestruction();
}

// Fills nine faces, three for each prize, in prize order: die 3 of prize 2 lands at (2 - 1) * 3 +
// 3 - 1 = 5. Without a panel the points are empty text, and faceAt() decides what that shows.
void DiceDrawScreen::showStripFaces()
{
    std::array<int, 9> faces{};
    for (int prize = 1; prize <= 3; ++prize) {
        const QString points = m_panel ? m_panel->pointsBox(prize)->text() : QString();
        for (int die = 1; die <= 3; ++die)
            faces[std::size_t((prize - 1) * 3 + die - 1)] = DiceRules::faceAt(points, die);
    }
    m_strip->setFaces(faces);
}

// Creates the parts once and connects them; sizes that depend on the window's scale are set in
// onRelaidOut(). Sprites are not made here, only the templates that placeDice() and the
// constructor make them from.
void DiceDrawScreen::buildControls()
{
    AnimationStage *stage = this->stage();
    DesignLayout *layout = designLayout();
    stage->setBackgroundPicture(picture(QStringLiteral("table")));
    stage->setMarginPicture(picture(QStringLiteral("margin")), QPoint(188, 46));
    connect(layout, &DesignLayout::relaidOut, this, &DiceDrawScreen::onRelaidOut);
    // Queued: the result and the reset (its end message) never run inside the stage's own step.
    // The result is a step of the screen's sequences: it waits while a question stands over the screen.
    connect(
        stage, &AnimationStage::animationFinished, this,
        [this](int id) { takeStep([this, id] { onAnimationFinished(id); }); }, Qt::QueuedConnection);
    connect(
        stage, &AnimationStage::watchedKeyPressed, this,
        [this](int key, Qt::KeyboardModifiers) {
            // 32 is the space bar, the key showResult() asks the stage to watch.
            if (key == 32)
                reset();
        },
        Qt::QueuedConnection);

    for (int k = 0; k < 3; ++k) {
        m_dieTemplates[std::size_t(k)] = new SpriteTemplate(QStringLiteral("动画物体%1").arg(k + 1), this);
        m_dieTemplates[std::size_t(k)]->setSize(QSize(G::kDieSize, G::kDieSize));
        m_dieTemplates[std::size_t(k)]->setHeading(G::kDieHeadings[std::size_t(k)]);
    }
    m_backdropTemplate = new SpriteTemplate(QStringLiteral("动画物体4"), this);
    m_backdropTemplate->setPicture(picture(QStringLiteral("keypad")));
    m_backdropTemplate->setSize(QSize(G::kBackdrop.width, G::kBackdrop.height));

    // The rolling picture is a strip of square frames side by side: frame f starts at x = f *
    // kDieSize.
    const QImage rolling = picture(QStringLiteral("rolling"));
    for (int f = 0; f < G::kRollFrames; ++f)
        m_rollingFrames.append(rolling.copy(f * G::kDieSize, 0, G::kDieSize, G::kDieSize));
    // Stored under the face number itself, 1 to 6, so showFaces() can use a face as the index
    // without subtracting one.
    for (int face = 1; face <= 6; ++face)
        m_faceBytes[std::size_t(face)] = resourceBytes(DicePanel::largeFaceResource(face));

    m_strip = new DicePrizeStrip(surface());
    m_stripTimer = new QTimer(this);
    m_stripTimer->setObjectName(QStringLiteral("时钟1"));
    connect(m_stripTimer, &QTimer::timeout, this, &DiceDrawScreen::onStripTimer);

    m_throw = new PictureButton(surface());
    m_throw->setObjectName(QStringLiteral("图形按钮1"));
    m_throw->setCursor(Qt::PointingHandCursor);
    m_throw->setFocusPolicy(Qt::NoFocus);
    layout->place(m_throw, toRect(G::kThrowButton));
    connect(m_throw, &QAbstractButton::clicked, this, &DiceDrawScreen::throwDice);

    m_popup = new DicePopup(surface());
    layout->place(m_popup, QRect(G::kPopupStart.x, G::kPopupStart.y, 0, 0));
    m_popup->hide();
    // One AlphaPicture serves all three boxes: attachWindow() picks the box that the calls after
    // it apply to, so it has to come first each time.
    m_facePicture = new AlphaPicture(this);
    for (int k = 0; k < 3; ++k) {
        auto *box = new QWidget(m_popup);
        box->setObjectName(QStringLiteral("图片框%1").arg(2 + k));
        m_facePicture->attachWindow(box);
        m_facePicture->setLayoutMode(AlphaPicture::Stretch);
        box->hide();
        m_resultFaces[std::size_t(k)] = box;
    }
    m_message = new QLabel(m_popup);
    m_message->setObjectName(QStringLiteral("透明标签1"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setAttribute(Qt::WA_TranslucentBackground);

    // The key positions are given relative to the backdrop picture and moved by its corner, so the
    // keys stay on the picture when kBackdrop changes.
    KeypadConfig config = KeypadConfig::dice();
    config.layout = KeypadLayout::numberBlock(QPoint(G::kSevenKey.x, G::kSevenKey.y), G::kKeyPitch,
                                              QPoint(G::kBackspaceKey.x, G::kBackspaceKey.y),
                                              QPoint(G::kEnterKey.x, G::kEnterKey.y), toRect(G::kPhoneEdit))
                        .translated(QPoint(G::kBackdrop.left, G::kBackdrop.top));
    const KeypadLayout keys = config.layout;
    // Writes the phone number with the name of the prize win() stored in m_wonClass; a value other
    // than 1 or 2 counts as the third prize. Without a winners list or a panel nothing is written.
    config.commit = [this](const QString &phone) {
        if (!m_winners || !m_panel)
            return;
        // The name is read from the console now: the operator may have corrected it meanwhile.
        const int prize = m_wonClass == 1 || m_wonClass == 2 ? m_wonClass : 3;
        m_winners->appendWinnerRow(phone, QStringLiteral("色子奖"), m_panel->nameBox(prize)->text());
    };
    config.onClose = [this] { this->stage()->showSprite(m_backdrop, false); };
    m_keypad = new Keypad(surface(), config, this);
    layout->placeKeypad(m_keypad, keys);
}

// Sets again what depends on the scale: the strip, the button's pictures, the result boxes and the
// message font. The pictures are scaled from the resource each time, so repeated resizing does not
// blur them further.
void DiceDrawScreen::onRelaidOut()
{
    const double scale = stage()->presentationScale();
    // Rounds both edges and takes the width between them, so boxes that touch in the design still
    // touch. At scale 1.5, x = 3 with w = 3 gives left 5 and right 9, a width of 4, and a box at x
    // = 6 starts at 9.
    const auto scaled = [scale](int x, int y, int w, int h) {
        const int left = int(std::lround(x * scale)), top = int(std::lround(y * scale));
        return QRect(left, top, int(std::lround((x + w) * scale)) - left, int(std::lround((y + h) * scale)) - top);
    };
    // The strip's frame spans the whole window, so on a wide display it does not stop at the design's edges.
    const QRect frame = stage()->toWidget(toRect(G::kStripFrame));
    m_strip->setGeometry(0, frame.top(), surface()->width(), frame.height());
    m_strip->setScale(scale);
    m_strip->raise();

    const QSize button = m_throw->size();
    m_throw->setNormalPicture(QPixmap::fromImage(
        picture(QStringLiteral("throw")).scaled(button, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    m_throw->setHotPicture(QPixmap::fromImage(
        picture(QStringLiteral("throw_hot")).scaled(button, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));

    for (int k = 0; k < 3; ++k) {
        const G::Point at = G::kResultFaces[std::size_t(k)];
        m_resultFaces[std::size_t(k)]->setGeometry(scaled(at.x, at.y, G::kDieSize, G::kDieSize));
    }
    m_message->setGeometry(scaled(G::kMessage.left, G::kMessage.top, G::kMessage.width, G::kMessage.height));
    // Fonts go in the style sheets: the console's style sheet, which this window may inherit, overrides setFont.
    m_message->setStyleSheet(
        QStringLiteral("color: #a00a18; font-size: %1px; font-weight: bold;").arg(designLayout()->scaledPixels(28)));
}

void DiceDrawScreen::onStripTimer()
{
    // The strip moves one pixel every 10 ms of program time. The timer fires at the display's pace and runs the
    // ticks that fell due since the last time, so the strip keeps its speed while the screen repaints at most once a
    // frame; after a stall it does not race to catch up.
    const double factor = TimeScale::factor();
    const double realMs = double(m_stripClock.restart());
    // Real time becomes program time, and the part below a whole tick is carried over: at factor
    // 2, 33 ms are 16.5, which with a 10 ms tick gives one tick and leaves 6.5. A factor of zero
    // cannot be divided by, so each call then counts as one tick.
    m_stripCarry += factor > 0 ? realMs / factor : G::kStripTickMs;
    const int ticks = int(m_stripCarry / G::kStripTickMs);
    m_stripCarry -= ticks * G::kStripTickMs;
    // The carry has already been reduced by all due ticks, so those above the limit are dropped,
    // not made up later.
    if (ticks > 0)
        m_strip->advance(std::min(ticks, kMostStripTicks));
}

// Replaces the dice sprites with new ones from the templates, so a template's picture or animation
// has to be set before this call. The new ids go into m_dice, which is how onAnimationFinished()
// tells the current first die from one already replaced.
void DiceDrawScreen::placeDice()
{
    QList<int> old;
    for (int id : m_dice)
        if (id)
            old.append(id);
    stage()->destroySprites(old);
    for (int k = 0; k < 3; ++k) {
        const G::Point at = G::kDieStarts[std::size_t(k)];
        m_dice[std::size_t(k)] = stage()->createSprite(*m_dieTemplates[std::size_t(k)], at.x, at.y);
    }
}

// Puts three still dice on the table. Their faces are only for show; showResult() draws its own.
void DiceDrawScreen::standDice()
{
    // Decoded once and kept for later calls. The empty image at index 0 lets a face number be the
    // index.
    static const QImage faces[7] = {QImage(),
                                    QImage(DicePanel::largeFaceResource(1)),
                                    QImage(DicePanel::largeFaceResource(2)),
                                    QImage(DicePanel::largeFaceResource(3)),
                                    QImage(DicePanel::largeFaceResource(4)),
                                    QImage(DicePanel::largeFaceResource(5)),
                                    QImage(DicePanel::largeFaceResource(6))};
    for (SpriteTemplate *die : m_dieTemplates)
        die->setPicture(faces[Random::uniform(6)]);
    placeDice();
}

// Empties and hides the pop-up and its three faces, for both a new throw and a reset. The message,
// the keypad and the backdrop are left to reset().
void DiceDrawScreen::clearResult()
{
    m_popup->setPicture(QImage());
    m_popup->hide();
    for (QWidget *box : m_resultFaces) {
        m_facePicture->attachWindow(box);
        m_facePicture->setImage(QImage());
        box->hide();
    }
}

void DiceDrawScreen::throwDice()
{
    if (isClosing())
        return;
    DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::diceLogName(), DailyCounter::Plays);
    // A result is on screen (or growing): it is cleared with the space bar first.
    if (m_phase != Phase::Ready && m_phase != Phase::Rolling)
        return;
    // Reached in Ready or Rolling. A throw during a roll starts the roll over: placeDice()
    // replaces the sprites, and a late finish of the old first die no longer matches m_dice[0].
    clearResult();
    const QList<int> delays(m_rollingFrames.size(), G::kRollFrameMs);
    for (SpriteTemplate *die : m_dieTemplates)
        die->setAnimation(m_rollingFrames, delays);
    placeDice();
    if (const QString rattle = soundFile(rollingSound()); !rattle.isEmpty())
        sound().play(rattle, true);
    // Only the first die's finished animation leads to the result; onAnimationFinished() ignores
    // the ids of the other two.
    stage()->playAnimation(m_dice[0], G::kFirstDiePlays);
    stage()->playAnimation(m_dice[1], 0);
    stage()->playAnimation(m_dice[2], 0);
    for (std::size_t k = 0; k < 3; ++k)
        stage()->startAdvance(m_dice[k], G::kAdvanceStep, G::kAdvanceIntervalMs, G::kDieDistances[k]);
    m_phase = Phase::Rolling;
}

// Loads the faces into the boxes without showing them; showResult() shows the boxes after the
// growth. Each face must be 1 to 6, as it indexes m_faceBytes directly.
void DiceDrawScreen::showFaces(const std::array<int, 3> &faces)
{
    for (std::size_t k = 0; k < 3; ++k) {
        m_facePicture->attachWindow(m_resultFaces[k]);
        m_facePicture->setLayoutMode(AlphaPicture::Stretch);
        m_facePicture->setImageBytes(m_faceBytes[std::size_t(faces[k])]);
    }
}

// Call this once the pop-up has its full size: the operator's picture is loaded for
// m_popup->size(). An empty path gives the built-in picture.
void DiceDrawScreen::showPopupPicture()
{
    const QString path = m_panel ? m_panel->picturePathBox()->text() : QString();
    if (path.isEmpty()) {
        m_popup->setPicture(picture(QStringLiteral("popup")));
        return;
    }
    // Read again only when the file changed: a large picture is not decoded anew for every result.
    const QFileInfo info(path);
    if (path != m_pictureFile || info.lastModified() != m_pictureStamp || info.size() != m_pictureBytes) {
        m_pictureFile = path;
        m_pictureStamp = info.lastModified();
        m_pictureBytes = info.size();
        m_picture = DicePopup::loadPicture(path, m_popup->size());
    }
    m_popup->setPicture(m_picture);
}

// The quantities of prizes 1 to 3 at indexes 0 to 2, as they stand in the panel now; an empty list
// without a panel, so callers check the size or the panel first.
QStringList DiceDrawScreen::quantityTexts() const
{
    QStringList texts;
    if (m_panel)
        for (int prize = 1; prize <= 3; ++prize)
            texts.append(m_panel->quantityBox(prize)->text());
    return texts;
}

void DiceDrawScreen::onAnimationFinished(int id)
{
    if (isClosing() || m_phase != Phase::Rolling || id != m_dice[0])
        return;
    // The phase changes before the sequence starts, so a press of the throw button during the
    // growth no longer starts a roll. The new number in m_result marks this result for the delayed
    // reset in showResult().
    m_phase = Phase::Growing;
    sequences().run(showResult(++m_result));
}

// A coroutine that lets the pop-up grow, judges the throw and shows the outcome. At each pause
// other events run, so state read before a pause may have changed after it.
QCoro::Task<> DiceDrawScreen::showResult(int result)
{
    QRect r(G::kPopupStart.x, G::kPopupStart.y, 0, 0);
    designLayout()->place(m_popup, r);
    m_popup->show();
    m_popup->raise();
    stage()->watchKeys(400, {32});
    const std::array<int, 3> faces{Random::uniform(6), Random::uniform(6), Random::uniform(6)};
    showFaces(faces);
    m_thrown = DiceRules::thrownText(faces);

    sound().stop();
    for (int step = 0; step < G::kGrowthSteps; ++step) {
        // The rectangle is kept in design coordinates and not read back from the widget, so
        // rounding to screen pixels does not add up over the steps.
        r = QRect(r.left() + G::kShift.x, r.top() + G::kShift.y, r.width() + G::kGrowth.x, r.height() + G::kGrowth.y);
        designLayout()->place(m_popup, r);
        const bool open = co_await sequences().pause(kGrowthStepMs);
        // A pause that returns false ends the sequence here, before the phase becomes Result or a
        // prize is given.
        if (!open)
            co_return;
    }
    showPopupPicture();
    for (QWidget *box : m_resultFaces)
        box->show();

    std::array<QString, 3> points;
    if (m_panel)
        for (int prize = 1; prize <= 3; ++prize)
            points[std::size_t(prize - 1)] = m_panel->pointsBox(prize)->text();
    // Points and quantities are read after the growth, so what the operator typed until then
    // counts. A prize beyond the list, as when there is no panel, is not available.
    const QStringList quantities = quantityTexts();
    const DiceRules::Result outcome = DiceRules::evaluate(m_thrown, points, [&quantities](int prize) {
        return prize <= quantities.size() && PrizeQuantity::isAvailable(quantities[prize - 1]);
    });
    // From here the space bar works: reset() refuses every other phase.
    m_phase = Phase::Result;
    switch (outcome.outcome) {
    case DiceRules::Outcome::Win:
        win(outcome.prize);
        emit resultShown();
        break;
    case DiceRules::Outcome::NoWin:
        sound().play(soundFile(noWinSound()));
        m_message->setText(QStringLiteral("很遗憾这次没中奖,下次努力!"));
        emit resultShown();
        break;
    case DiceRules::Outcome::Rethrow: {
        m_message->setText(QStringLiteral("奖品已发完,再奖励您一次摇奖机会"));
        emit resultShown();
        // The number and the phase are both needed. While a new throw rolls, m_result is still the
        // old number and only the phase differs; once that throw shows its own result, the phase
        // is Result again and only the number differs.
        const bool open = co_await sequences().pause(kRethrowMs);
        // Only the result the offer was made on: the operator may have reset it and thrown again meanwhile.
        if (open && m_result == result && m_phase == Phase::Result)
            reset();
        break;
    }
    }
}

// Announces the prize, takes one from its quantity and opens the keypad for the winner's phone
// number. Needs a panel, whose boxes it uses without a check.
void DiceDrawScreen::win(int prize)
{
    sound().play(soundFile(winSound()));
    const QString name = m_panel->nameBox(prize)->text();
    // One line, shortened to the band; the winners list gets the whole name.
    QString shown = QStringLiteral("恭喜获得 ") + name;
    // A label would break the line at a line feed, so "A\r\nB" becomes "A B".
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    // Applies the style sheet's font first; otherwise the text could be measured, and shortened,
    // with another font than it is drawn in.
    m_message->ensurePolished();
    m_message->setText(QFontMetrics(m_message->font()).elidedText(shown, Qt::ElideRight, m_message->width()));
    m_message->setToolTip(name);
    QLineEdit *quantity = m_panel->quantityBox(prize);
    // The panel's box itself holds the remaining quantity, so the next showResult() and the check
    // in reset() see the lower number.
    quantity->setText(PrizeQuantity::decreased(quantity->text()));
    // Remembered for the keypad's commit, which runs after this method has returned.
    m_wonClass = prize;
    stage()->showSprite(m_backdrop, true);
    DailyDrawLog::bumpDailyCount(appState().runDirectory(), DailyDrawLog::diceLogName(), DailyCounter::Wins);
    m_keypad->show();
}

// Run by the space bar and by the delay after a rethrow offer. It returns the table to Ready, or
// ends the activity when no prize is left.
void DiceDrawScreen::reset()
{
    // Only a result that stands: a space press while the pop-up grows is ignored.
    if (isClosing() || m_phase != Phase::Result)
        return;
    if (m_panel && PrizeQuantity::allUsedUp(quantityTexts())) {
        // Set before endActivity(), so that further space or throw presses find neither Result nor
        // Ready and do nothing more.
        m_phase = Phase::Ended;
        endActivity();
        return;
    }
    clearResult();
    standDice();
    m_message->clear();
    m_message->setToolTip(QString());
    stage()->showSprite(m_backdrop, false);
    m_keypad->hide();
    stage()->unwatchKeys();
    m_phase = Phase::Ready;
}

// Stops the strip's timer and the sound, which the screen started itself.
void DiceDrawScreen::onClosing()
{
    m_stripTimer->stop();
    sound().stop();
}
