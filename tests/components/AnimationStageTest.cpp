/*
 * Tests the sprite stage on two levels. StageModel is stepped by hand in milliseconds, so
 * rotations, frame animations, moves along a heading, key repeats and hit tests can be checked at
 * exact moments without a window. AnimationStage is then tested as the widget around such a model:
 * it runs the frame timer while something moves, passes on the model's signals, scales the design
 * size to the widget and repaints after changes. Sprites are created from templates and addressed
 * by the id that this returns. The pictures are simple shapes drawn in code, so the expected
 * pixels can be worked out by hand.
 */
#include "TestEnv.h"

#include "components/AnimationStage.h"
#include "components/SpriteTemplate.h"
#include "components/StageModel.h"
#include "components/StageSprite.h"
#include "components/TurnedPicture.h"
#include "platform/TimeScale.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// The smoothed rim has partly transparent pixels, and a hit test counts a pixel as solid from
// StageSprite::kSolidAlpha upwards.
QImage disc(int diameter, QColor colour = Qt::red)
{
    QImage image(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(0, 0, diameter, diameter);
    return image;
}

// A bar w×h, opaque only in its top `solidRows` rows (like a needle that is opaque from the centre to its tip).
QImage bar(int w, int h, int solidRows = -1)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // A negative solidRows fills the whole height.
    p.fillRect(0, 0, w, solidRows < 0 ? h : solidRows, Qt::darkBlue);
    return image;
}

class StageModelTest : public TestEnv
{
protected:
    // The template is a child of the model and goes with it; the sprite is addressed by the
    // returned id.
    int add(const QImage &picture, int x, int y, int heading = 0)
    {
        auto *t = new SpriteTemplate(QStringLiteral("动画物体"), &model);
        t->setPicture(picture);
        t->setHeading(heading);
        return model.createSprite(*t, x, y);
    }

    StageModel model;
};

TEST_F(StageModelTest, CirclesOverlapOnlyWhereTheirSolidPixelsMeet)
{
    struct Case
    {
        QPoint second; // top-left of the second 40×40 disc; the first is at (100, 100)
        bool overlap;
    };
    // The radius is 20, so the discs can share pixels while their centres are less than about 40
    // apart. An offset of (30, 30) gives √1800 ≈ 42.4 and misses although the boxes overlap; (22,
    // 22) gives about 31.1 and hits.
    const Case cases[] = {
        {{130, 100}, true},  // centres 30 apart
        {{137, 100}, true},  // 37 apart: the rims share pixels
        {{142, 100}, false}, // 42 apart: only the boxes meet
        {{130, 130}, false}, // boxes overlap by a 10×10 corner, the discs do not
        {{122, 122}, true},  // 25 apart diagonally
    };
    const int first = add(disc(40), 100, 100);
    for (const Case &c : cases) {
        const int second = add(disc(40, Qt::green), c.second.x(), c.second.y());
        EXPECT_EQ(model.spritesOverlap(first, second), c.overlap) << c.second.x() << "," << c.second.y();
        // Asked both ways round, as the answer must not depend on which sprite comes first.
        EXPECT_EQ(model.spritesOverlap(second, first), c.overlap);
        // Removed again so that the next case meets the first disc alone.
        model.destroySprite(second);
    }
    const int touching = add(disc(40), 110, 100);
    model.showSprite(touching, false);
    EXPECT_FALSE(model.spritesOverlap(first, touching)) << "a hidden sprite covers no pixel";
    // No sprite has the id 999; an unknown id overlaps nothing.
    EXPECT_FALSE(model.spritesOverlap(first, 999));
}

TEST_F(StageModelTest, TurnedBarTouchesRectanglesOnlyWithItsOpaqueHalf)
{
    // A 10×100 bar centred on (100, 100), opaque in its upper half: it points "up" from the centre.
    const int id = add(bar(10, 100, 50), 95, 50);
    struct Case
    {
        int angle;
        QRect rect;
        bool touches;
    };
    // Angles turn clockwise. The upright bar covers columns 95 to 104, so a rectangle starting at
    // x 104 still hits and one at 106 misses. At 45° the square at (126, 70) has its middle at
    // (128, 72), which is 28 right and 28 up from the centre, or about 40 along the bar.
    const Case cases[] = {
        {0, {97, 55, 4, 4}, true},     // on the tip
        {0, {97, 140, 4, 4}, false},   // inside the box, but on the transparent half
        {0, {106, 55, 10, 10}, false}, // just right of the bar
        {0, {104, 55, 10, 10}, true},  // overlapping its last column
        {90, {140, 98, 5, 5}, true},   // turned to point right
        {90, {55, 98, 5, 5}, false},   // the transparent half now points left
        {45, {126, 70, 4, 4}, true},   // 40 px out along the 45° diagonal
        {45, {70, 70, 4, 4}, false},   // the other diagonal
        {315, {70, 70, 4, 4}, true},   {180, {97, 140, 4, 4}, true},
    };
    for (const Case &c : cases) {
        model.setSpriteAngle(id, c.angle);
        EXPECT_EQ(model.spriteTouchesRect(id, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height()), c.touches)
            << "angle " << c.angle << " rect " << c.rect.x() << "," << c.rect.y();
    }
    // A rectangle without area touches nothing.
    EXPECT_FALSE(model.spriteTouchesRect(id, 0, 0, 0, 0));
    model.showSprite(id, false);
    // The last case left the bar at 180°, where this same rectangle was a hit, so the answer can
    // only change because the sprite is hidden.
    EXPECT_FALSE(model.spriteTouchesRect(id, 97, 140, 4, 4));
}

TEST_F(StageModelTest, HitTestsAnswerExactlyWhatTheTurnedPicturesShow)
{
    // A ring (rows with a hole between two solid runs) and a half-opaque bar, at angles that leave smooth fringes;
    // every answer is checked against a scan of the pictures as they are drawn.
    QImage ring(60, 40, QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    {
        QPainter p(&ring);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, 5));
        p.drawEllipse(QRectF(4, 4, 52, 32));
    }
    const int a = add(ring, 100, 100);
    const int b = add(bar(8, 70, 35), 120, 90);
    // Turns a stage point into a pixel of the drawn picture by way of the sprite's box. Points
    // outside the picture count as not solid.
    auto solidAt = [&](int id, const QImage &picture, QPoint stage) {
        const QPoint p = stage - model.spriteBox(id).topLeft();
        return picture.rect().contains(p) && qAlpha(picture.pixel(p)) >= StageSprite::kSolidAlpha;
    };
    for (int angle : {0, 17, 45, 90, 133, 251, 301}) {
        model.setSpriteAngle(a, angle);
        // The bar turns against the ring, so the pair meets at many different slants. The first
        // round passes 360 − 0 = 360, a full turn.
        model.setSpriteAngle(b, 360 - angle);
        // Fetched after the turn, because the pictures change with the angle and the scan has to
        // see what is drawn now.
        const QImage ringPicture = model.spritePicture(a);
        const QImage barPicture = model.spritePicture(b);
        // The sizes run from a single pixel to one wide enough to reach across the ring's line, so
        // rectangles that begin in the hole are covered too.
        for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(7, 7)}) {
            for (int y = 85; y < 150; y += 2) {
                for (int x = 90; x < 170; x += 2) {
                    bool want = false;
                    for (int dy = 0; dy < size.height() && !want; ++dy)
                        for (int dx = 0; dx < size.width() && !want; ++dx)
                            want = solidAt(a, ringPicture, QPoint(x + dx, y + dy));
                    ASSERT_EQ(model.spriteTouchesRect(a, x, y, size.width(), size.height()), want)
                        << "angle " << angle << " rect " << x << "," << y << " " << size.width() << "x"
                        << size.height();
                }
            }
        }
        const QPoint home = model.spritePosition(b);
        for (int dy = -40; dy <= 40; dy += 3) {
            for (int dx = -50; dx <= 50; dx += 3) {
                // Measured from the home position, so the offsets do not add up from one pass to
                // the next.
                model.moveSprite(b, home.x() + dx, home.y() + dy);
                // A shared pixel must lie in both boxes, so scanning their intersection is enough.
                const QRect common = model.spriteBox(a) & model.spriteBox(b);
                bool want = false;
                for (int y = common.top(); y <= common.bottom() && !want; ++y)
                    for (int x = common.left(); x <= common.right() && !want; ++x)
                        want = solidAt(a, ringPicture, QPoint(x, y)) && solidAt(b, barPicture, QPoint(x, y));
                ASSERT_EQ(model.spritesOverlap(a, b), want) << "angle " << angle << " offset " << dx << "," << dy;
            }
        }
        // Puts the bar back so that the next angle starts from the same place.
        model.moveSprite(b, home.x(), home.y());
    }
}

TEST_F(StageModelTest, RotationTurnsIntoAFittingBoxAroundTheSameCentreAndReportsCornerMoves)
{
    const int id = add(bar(10, 100), 95, 50);
    QSignalSpy moved(&model, &StageModel::spritePositionChanged);
    // 45° every 10 ms, with neither a budget nor a duration, so this sprite goes on turning for
    // the rest of the test.
    model.startRotation(id, 45, 10);
    model.step(10);
    ASSERT_EQ(model.spriteAngle(id), 45);
    // 10×100 turned by 45° needs ceil(10·0.707 + 100·0.707) = 78 pixels each way.
    EXPECT_EQ(model.spriteBox(id), QRect(61, 61, 78, 78));
    ASSERT_EQ(moved.count(), 1);
    // The signal carries the id and the new top-left corner.
    EXPECT_EQ(moved.at(0), (QList<QVariant>{id, 61, 61}));
    model.step(10);
    EXPECT_EQ(model.spriteBox(id), QRect(50, 95, 100, 10));
    EXPECT_EQ(moved.count(), 2);
    // A full turn comes back to the very same box: the centre does not drift.
    model.step(60);
    // 10 + 10 + 60 ms make eight steps of 45°, which is 360°.
    EXPECT_EQ(model.spriteAngle(id), 0);
    EXPECT_EQ(model.spriteBox(id), QRect(95, 50, 10, 100));
    EXPECT_EQ(model.spriteBox(id).center(), QRect(95, 50, 10, 100).center());

    // A square turned by 90° keeps its box: the picture turns, but nothing is reported.
    const int square = add(bar(20, 20, 10), 300, 300);
    QSignalSpy squareMoved(&model, &StageModel::spritePositionChanged);
    model.startRotation(square, 90, 10);
    model.step(10);
    EXPECT_EQ(model.spriteAngle(square), 90);
    EXPECT_EQ(model.spriteBox(square), QRect(300, 300, 20, 20));
    EXPECT_TRUE(model.spriteTouchesRect(square, 310, 305, 10, 10)) << "the opaque half now lies on the right";
    // The first sprite is still turning and reports its own moves to this spy, so the ids are
    // checked instead of the count.
    for (const auto &args : squareMoved)
        EXPECT_NE(args.at(0).toInt(), square);
}

TEST_F(StageModelTest, RotationEndsAtItsDurationOrBudgetAndOtherwiseNever)
{
    struct Case
    {
        const char *name;
        int step, interval, budget, duration;
        int stepMs; // how long to run
        int stops;
        int angle;
    };
    // The arguments are degrees per step, interval, budget in degrees and duration in ms, where 0
    // means no limit. A budget of 60 is used as 25 + 25 + 10. A budget of 50 with steps of −20 is
    // used as 20 + 20 + 10 and ends at −50, that is 310°. Without limits, 1000 steps of 25° make
    // 25000°, which leaves 160.
    const Case cases[] = {
        {"duration", 1, 10, 0, 100, 1000, 1, 9}, // steps at 10..90 ms, ends at 100 ms
        {"budget cuts the last step", 25, 10, 60, 0, 1000, 1, 60},
        {"negative budget use", -20, 10, 50, 0, 1000, 1, 310},
        {"neither", 25, 10, 0, 0, 10000, 0, 10000 / 10 * 25 % 360},
        {"interval below a tick", 10, 1, 0, 50, 1000, 1, 90}, // one step per 5 ms tick: at 5..45 ms
    };
    for (const Case &c : cases) {
        StageModel stage;
        SpriteTemplate t;
        t.setPicture(bar(10, 100));
        const int id = stage.createSprite(t, 0, 0);
        QSignalSpy stopped(&stage, &StageModel::rotationStopped);
        stage.startRotation(id, c.step, c.interval, c.budget, c.duration);
        stage.step(c.stepMs);
        EXPECT_EQ(stopped.count(), c.stops) << c.name;
        EXPECT_EQ(stage.spriteAngle(id), c.angle) << c.name;
        EXPECT_EQ(stage.isRotating(id), c.stops == 0) << c.name;
        if (c.stops)
            EXPECT_EQ(stopped.at(0).at(0).toInt(), id);
        // Once its one rotation has ended the stage has nothing left to do; an unlimited rotation
        // keeps it busy.
        EXPECT_EQ(stage.isIdle(), c.stops != 0) << c.name;
    }
}

TEST_F(StageModelTest, AHandlerMayReplaceTheRotationOrDestroyTheSpriteWhileItTurns)
{
    // The wheel's slowing: each corner move restarts the rotation one degree slower with a longer interval.
    const int needle = add(bar(28, 443, 221), 696, 97);
    int step = 25, interval = 1;
    QSignalSpy stopped(&model, &StageModel::rotationStopped);
    // Runs inside step(), while the model is working on this very sprite, so replacing the
    // rotation here must not upset the pass in progress.
    QObject::connect(&model, &StageModel::spritePositionChanged, &model, [&](int id, int, int) {
        ++interval;
        if (step > 1) {
            // The step drops by 2 at each corner move, from 25 to 1 after twelve moves, while the
            // interval grows by 1 ms.
            step -= 2;
            model.startRotation(id, step, interval);
        } else {
            // From here each corner move starts another 150 ms. The interval keeps growing, so in
            // the end 150 ms pass without a move and the rotation runs out.
            model.startRotation(id, 1, interval, 0, 150);
        }
    });
    model.startRotation(needle, step, interval, 0, 5000);
    model.step(60000);
    // A rotation that is replaced does not report a stop; the one that runs out does.
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(model.isRotating(needle));
    EXPECT_TRUE(model.isIdle());

    const int doomed = add(bar(10, 100), 0, 0);
    // The first handler is still connected and runs before this one, so a move of the doomed
    // sprite restarts its rotation and then destroys it, all within one signal.
    QObject::connect(&model, &StageModel::spritePositionChanged, &model, [&](int id, int, int) {
        if (id == doomed)
            model.destroySprite(id);
    });
    model.startRotation(doomed, 45, 5, 0, 100);
    model.step(200);
    EXPECT_FALSE(model.hasSprite(doomed));
}

TEST_F(StageModelTest, HiddenSpriteIsNotSteppedAndTurningBackToAnAngleReusesThePicture)
{
    const int id = add(bar(30, 328, 164), 596, 205);
    model.startRotation(id, 25, 1);
    model.showSprite(id, false);
    // Time passes for the stage but not for a hidden sprite: it keeps its angle, and its waiting
    // rotation does not count as work.
    model.step(100);
    EXPECT_EQ(model.spriteAngle(id), 0);
    EXPECT_TRUE(model.isIdle());
    model.showSprite(id, true);
    // 72 · 25° = 1800°, five full turns. The sprite meets 72 different angles on the way, and the
    // 73rd step would repeat the first.
    model.step(72 * StageModel::kTickMs); // 72 steps of 25°: every multiple of 5°, back to 0
    EXPECT_EQ(model.spriteAngle(id), 0);
    const int turned = model.turnCount();
    EXPECT_EQ(turned, 72);
    model.step(72 * StageModel::kTickMs);
    // A second round over the same angles adds nothing to the count, so the pictures were reused.
    EXPECT_EQ(model.turnCount(), turned);
    // A sprite re-created from a template with the same picture finds the turned pictures too.
    model.destroyAllSprites();
    // The bar is drawn anew and gets a new template and sprite, so finding the turned pictures
    // cannot depend on any of the old objects.
    const int again = add(bar(30, 328, 164), 596, 205);
    model.startRotation(again, 25, 1);
    model.step(72 * StageModel::kTickMs);
    EXPECT_EQ(model.turnCount(), turned);
}

TEST_F(StageModelTest, AnimationPlaysItsCountThenReportsAndKeepsTheLastFrame)
{
    SpriteTemplate t;
    t.setAnimation({disc(20, Qt::red), disc(20, Qt::green), disc(20, Qt::blue)}, {100, 100, 100});
    const int twice = model.createSprite(t, 0, 0);
    // A count of 0 plays without end and so never reports a finish.
    const int endless = model.createSprite(t, 50, 0);
    QSignalSpy finished(&model, &StageModel::animationFinished);
    model.playAnimation(twice, 2);
    model.playAnimation(endless, 0);
    // Two rounds of three 100 ms frames take 600 ms; 595 ms is one tick short of that.
    model.step(595);
    EXPECT_EQ(finished.count(), 0);
    model.step(5);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), twice);
    // Frames count from 0, so 2 is the last one, and the sprite stays on it instead of going back
    // to the first.
    EXPECT_EQ(model.currentFrame(twice), 2);
    EXPECT_EQ(model.spritePicture(twice).pixelColor(10, 10), QColor(Qt::blue));
    model.step(10000);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(model.isAnimating(endless));
}

TEST_F(StageModelTest, AdvanceMovesAlongTheHeadingUntilTheDistanceIsCovered)
{
    struct Case
    {
        int heading;
        QPoint end; // top-left after 95 px from (200, 200)
    };
    // Heading 0 points up and angles run clockwise. For 30° the end is x = 200 + 95 · sin 30° =
    // 247.5, rounded to 248, and y = 200 − 95 · cos 30° ≈ 117.7, rounded to 118.
    const Case cases[] = {{90, {295, 200}}, {0, {200, 105}}, {30, {248, 118}}, {-30, {153, 118}}, {180, {200, 295}}};
    for (const Case &c : cases) {
        const int id = add(disc(20), 200, 200, c.heading);
        QSignalSpy moved(&model, &StageModel::spritePositionChanged);
        // 10 px per step over 95 px gives nine full steps and a last one of 5, so the sprite does
        // not overshoot.
        model.startAdvance(id, 10, 1, 95);
        model.step(100);
        EXPECT_EQ(model.spritePosition(id), c.end) << "heading " << c.heading;
        EXPECT_FALSE(model.isAdvancing(id));
        EXPECT_EQ(moved.count(), 10) << "nine whole steps and the last half step";
        EXPECT_EQ(moved.last(), (QList<QVariant>{id, c.end.x(), c.end.y()}));
        model.destroySprite(id);
    }
}

TEST_F(StageModelTest, WatchedKeyFiresOnPressAndRepeatsWhileHeld)
{
    QSignalSpy keys(&model, &StageModel::watchedKeyPressed);
    // Watches the space key, code 32, with a repeat every 400 ms while it is held.
    model.watchKeys(400, {32});
    model.keyPressed(65, Qt::NoModifier);
    EXPECT_EQ(keys.count(), 0);
    model.keyPressed(32, Qt::ShiftModifier);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 32);
    EXPECT_EQ(keys.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    // A second press without a release in between must neither fire again nor restart the repeat,
    // which is still due 400 ms after the first press.
    model.keyPressed(32, Qt::ShiftModifier); // the same press met again, or a held key
    model.step(395);
    EXPECT_EQ(keys.count(), 1);
    model.step(5);
    EXPECT_EQ(keys.count(), 2);
    // Another 800 ms hold two repeats, which brings the count from 2 to 4.
    model.step(800);
    EXPECT_EQ(keys.count(), 4);
    model.keyReleased(32);
    // After the release no repeat follows, however long the stage runs.
    model.step(2000);
    EXPECT_EQ(keys.count(), 4);
    EXPECT_TRUE(model.isIdle());
    model.unwatchKeys();
    model.keyPressed(32, Qt::NoModifier);
    EXPECT_EQ(keys.count(), 4);
}

TEST_F(StageModelTest, FillPaintsTheBrushColourOnTheBackgroundUnderTheSprites)
{
    model.setSize(QSize(100, 80));
    QImage background(100, 80, QImage::Format_RGB32);
    background.fill(Qt::white);
    model.setBackground(background);
    // Empties the region that setting the background left behind.
    model.takeDirtyRegion();
    const int id = add(bar(10, 10), 30, 30);
    model.setBrushColor(QColor(0, 0, 255));
    // The last two arguments are the right and bottom edges, not a width and height, so this fills
    // the pixels from 10 to 49.
    model.fillRect(10, 10, 50, 50);
    EXPECT_TRUE(model.takeDirtyRegion().contains(QRect(10, 10, 40, 40)));
    // The layer holds the background with the fill but without sprites; these are added when the
    // stage is rendered.
    const QImage &layer = model.backgroundLayer();
    EXPECT_EQ(layer.pixelColor(10, 10), QColor(0, 0, 255));
    EXPECT_EQ(layer.pixelColor(49, 49), QColor(0, 0, 255));
    EXPECT_EQ(layer.pixelColor(50, 50), QColor(Qt::white)) << "right and bottom are exclusive";
    EXPECT_EQ(layer.pixelColor(9, 10), QColor(Qt::white));

    QImage frame(100, 80, QImage::Format_RGB32);
    // Black occurs nowhere in the scene, so a pixel that render() left out would stand out.
    frame.fill(Qt::black);
    QPainter painter(&frame);
    model.render(painter, QRegion(0, 0, 100, 80));
    painter.end();
    EXPECT_EQ(frame.pixelColor(35, 35), QColor(Qt::darkBlue)) << "the sprite is drawn over the fill";
    EXPECT_EQ(frame.pixelColor(45, 45), QColor(0, 0, 255));
    EXPECT_EQ(frame.pixelColor(60, 60), QColor(Qt::white));
    model.destroySprite(id);
}

TEST(TurnedPictureBox, FitsTheTurnedPicture)
{
    // At right angles the sides are kept or swapped exactly. Rounding up a sine or cosine that is
    // slightly off zero would add a pixel here.
    EXPECT_EQ(TurnedPicture::boxFor(QSize(30, 328), 0), QSize(30, 328));
    EXPECT_EQ(TurnedPicture::boxFor(QSize(30, 328), 90), QSize(328, 30));
    EXPECT_EQ(TurnedPicture::boxFor(QSize(30, 328), 180), QSize(30, 328));
    EXPECT_EQ(TurnedPicture::boxFor(QSize(30, 328), -90), QSize(328, 30));
    EXPECT_EQ(TurnedPicture::boxFor(QSize(10, 100), 45), QSize(78, 78));
}

class AnimationStageTest : public TestEnv
{
protected:
    // Puts an edit box next to the stage in one window, so that keys can be typed while the stage
    // does not have the focus.
    void SetUp() override
    {
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stage = new AnimationStage(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(stage);
        layout->addWidget(edit);
        needle.setPicture(bar(10, 100, 50));
        window.show();
    }

    QWidget window;
    AnimationStage *stage = nullptr;
    QLineEdit *edit = nullptr;
    SpriteTemplate needle;
};

TEST_F(AnimationStageTest, FrameTimerRunsTheRotationToItsEndAndThenStops)
{
    const int id = stage->createSprite(needle, 100, 50);
    QSignalSpy stopped(stage, &AnimationStage::rotationStopped);
    QSignalSpy moved(stage, &AnimationStage::spritePositionChanged);
    EXPECT_FALSE(stage->isTimerRunning());
    stage->startRotation(id, 25, 1, 0, 5000);
    // The timer starts with the rotation, and after its end it must be off again.
    EXPECT_TRUE(stage->isTimerRunning());
    ASSERT_TRUE(stopped.wait(5000));
    EXPECT_EQ(stopped.at(0).at(0).toInt(), id);
    EXPECT_GT(moved.count(), 100);
    EXPECT_FALSE(stage->isTimerRunning()) << "an idle stage costs nothing";
    EXPECT_GT(stage->framesPainted(), 0);
}

TEST_F(AnimationStageTest, ManualSteppingLeavesTheTimerOff)
{
    stage->setAutoStep(false);
    const int id = stage->createSprite(needle, 100, 50);
    // The budget equals one step, so the first step at 10 ms also ends the rotation.
    stage->startRotation(id, 90, 10, 90);
    EXPECT_FALSE(stage->isTimerRunning());
    QSignalSpy stopped(stage, &AnimationStage::rotationStopped);
    stage->model().step(10);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(stage->model().spriteAngle(id), 90);
}

TEST_F(AnimationStageTest, ReportsMouseAndWatchedKeysFromAnyControlOfItsWindow)
{
    QSignalSpy pressed(stage, &AnimationStage::leftButtonPressed);
    QSignalSpy released(stage, &AnimationStage::leftButtonReleased);
    QTest::mousePress(stage, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseRelease(stage, Qt::LeftButton, Qt::NoModifier, QPoint(41, 31));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(40, 30));
    EXPECT_EQ(released.at(0).at(0).toPoint(), QPoint(41, 31));

    QSignalSpy keys(stage, &AnimationStage::watchedKeyPressed);
    stage->watchKeys(400, {32});
    // The keys now go to the edit box, so the stage has to notice them on their way through the
    // window.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Space);
    QTest::keyClick(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(keys.count(), 2) << "each press once, though the event passes several controls";
    EXPECT_EQ(edit->text(), QStringLiteral(" a ")) << "the key still reaches the focused control";
    stage->unwatchKeys();
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(keys.count(), 2);
}

// Widget 800×400 and design 400×300 give a scale of min(2, 1.333) = 1.333. The design area is then
// about 533 wide and starts at (800 − 533) / 2 ≈ 133, which leaves margins to the left and right.
TEST_F(TestEnv, DesignSizeIsShownScaledAndCentredOverTheMarginPictureWithMouseInDesignPixels)
{
    QImage green(400, 300, QImage::Format_RGB32);
    green.fill(Qt::green);
    QImage margin(600, 300, QImage::Format_RGB32);
    margin.fill(Qt::blue);
    SpriteTemplate ball;
    ball.setPicture(disc(40));

    AnimationStage stage;
    stage.setAutoStep(false);
    stage.resize(800, 400);
    QSignalSpy changed(&stage, &AnimationStage::presentationChanged);
    stage.setDesignSize(QSize(400, 300));
    stage.setBackgroundPicture(green);
    // The 40 px ball is centred on (200, 150), the middle of the design, which lands on (400, 200)
    // in the widget.
    const int id = stage.createSprite(ball, 180, 130);
    stage.show();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(stage.model().size(), QSize(400, 300)) << "the model keeps the design size";
    EXPECT_DOUBLE_EQ(stage.presentationScale(), 400.0 / 300.0);
    EXPECT_EQ(stage.toWidget(QRect(0, 0, 400, 300)), QRect(133, 0, 534, 400));
    EXPECT_EQ(stage.toDesign(QPointF(400, 200)), QPoint(200, 150));

    // Without a margin picture the background is stretched into the margins; never a flat bar.
    QImage shot = stage.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 200), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(400, 200), QColor(Qt::red)) << "the sprite is drawn at its scaled place";
    EXPECT_EQ(shot.pixelColor(400, 200 - 25), QColor(Qt::red)) << "and at the scaled size (radius 20 → 26.7)";
    EXPECT_EQ(shot.pixelColor(400, 200 - 29), QColor(Qt::green));

    // The picture is 600 wide, the 400 of the design plus 100 on either side. The points at x 5
    // and 795 lie in the margins, the one at 140 just inside the design area.
    stage.setMarginPicture(margin, QPoint(100, 0));
    shot = stage.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 200), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(795, 200), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(140, 200), QColor(Qt::green));

    // A fill after the first paint reaches the scaled copy of the background.
    stage.setBrushColor(Qt::yellow);
    // In the widget the filled square runs from x 133 to about 200 and down to about 67, so (150,
    // 20) lies in it.
    stage.fillStageRect(0, 0, 50, 50);
    shot = stage.grab().toImage();
    EXPECT_EQ(shot.pixelColor(150, 20), QColor(Qt::yellow));

    QSignalSpy pressed(&stage, &AnimationStage::leftButtonPressed);
    QTest::mousePress(&stage, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(200, 150));
    EXPECT_TRUE(stage.spriteTouchesRect(id, 195, 145, 10, 10)) << "hits stay in design pixels";

    changed.clear();
    // At exactly the design size the scale is 1 and the offset 0. The change is announced once,
    // and the model keeps its size.
    stage.resize(400, 300);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(stage.presentation().isIdentity());
    EXPECT_EQ(stage.model().size(), QSize(400, 300));
}

} // namespace

namespace {

// Lets every queued paint of the stage run, the way an idle event loop would.
void settle()
{
    // Several passes, since handling one event may queue another, such as a paint.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(AnimationStageWidget, EveryOperationOnAnIdleStagePaintsWhatItChanged)
{
    AnimationStage stage;
    stage.resize(320, 240);
    stage.show();
    // Paints are delivered to an exposed window, so counting them before that would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stage));
    settle();
    SpriteTemplate ball(QStringLiteral("动画物体1"));
    ball.setPicture(disc(40));
    // Captured by reference: the first step stores the id that the later steps use, so their order
    // matters.
    int sprite = 0;

    struct Step
    {
        const char *what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"CreateSprite", [&] { sprite = stage.createSprite(ball, 10, 10); }},
        {"MoveSprite", [&] { stage.moveSprite(sprite, 120, 80); }},
        {"ShowSprite off", [&] { stage.showSprite(sprite, false); }},
        {"ShowSprite on", [&] { stage.showSprite(sprite, true); }},
        {"FillStageRect", [&] { stage.fillStageRect(0, 0, 50, 50); }},
        {"background", [&] { stage.setBackgroundPicture(disc(100, Qt::blue)); }},
        {"DestroySprites", [&] { stage.destroySprites({sprite}); }},
    };
    for (const Step &step : steps) {
        const int before = stage.framesPainted();
        step.run();
        // With the timer off, the frame counted below must come from the operation itself.
        ASSERT_FALSE(stage.isTimerRunning()) << step.what << ": the stage is idle";
        settle();
        EXPECT_GT(stage.framesPainted(), before) << step.what << " was never painted";
        // The paint has to use up the changed region; a rest would mean that part of the change
        // was not shown.
        EXPECT_TRUE(stage.model().dirtyRegion().isEmpty()) << step.what;
    }

    // Many moves in one handler share one paint.
    sprite = stage.createSprite(ball, 0, 0);
    settle();
    // Twenty moves follow, from 0 to 95 in steps of 5, and the paint requests they make are merged
    // until the event loop runs.
    const int before = stage.framesPainted();
    for (int x = 0; x < 100; x += 5)
        stage.moveSprite(sprite, x, x);
    settle();
    EXPECT_GE(stage.framesPainted() - before, 1);
    EXPECT_LE(stage.framesPainted() - before, 2);

    // Nothing changed, nothing painted.
    const int quiet = stage.framesPainted();
    // No sprite has this id, so the call must not even ask for a repaint.
    stage.moveSprite(12345, 1, 1);
    settle();
    EXPECT_EQ(stage.framesPainted(), quiet);
}
