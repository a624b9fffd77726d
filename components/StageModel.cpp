/*
 * Runs a stage of sprites on its own clock: step() gathers milliseconds into fixed ticks, and each
 * tick advances animation, rotation and movement of the visible sprites and repeats held keys.
 * Changes mark the old and new rectangles dirty and needsPaint announces them; the receiver takes
 * the region and render() copies the background layer there and draws the sprites over it. Turned
 * pictures come from a shared cache with a byte limit. Signals go out in the middle of this work
 * and their handlers may destroy sprites, so a sprite pointer must be looked up again after an
 * emit.
 */
#include "components/StageModel.h"

#include "components/SpriteTemplate.h"
#include "components/TurnedPicture.h"

#include <QElapsedTimer>
#include <QPainter>
#include <numeric>
#include <cmath>
#include <vector>

namespace {

// C++ keeps the sign of a remainder, so 360 is added before the second one: -30 becomes 330, and
// 360 becomes 0.
int normalised(int degrees)
{
    return ((degrees % 360) + 360) % 360;
}

// Where the sprite's pixels land on the stage, which can differ from its box by the picture's
// offset. An empty result is ignored by markDirty().
QRect drawnRect(const StageSprite &sprite)
{
    if (!sprite.picture || sprite.picture->pixels().isNull())
        return QRect();
    return QRect(sprite.box.topLeft() + sprite.picture->offset(), sprite.picture->pixels().size());
}

} // namespace

StageModel::StageModel(QObject *parent) : QObject(parent)
{
    rebuildLayer();
}

StageModel::~StageModel() = default;

void StageModel::setSize(const QSize &size)
{
    // An empty size is refused because the layer image made from it would be null.
    if (size == m_size || size.isEmpty())
        return;
    m_size = size;
    rebuildLayer();
}

void StageModel::setBackground(const QImage &picture, BackgroundLayout layout)
{
    m_background = picture;
    m_layout = layout;
    rebuildLayer();
}

void StageModel::setBackgroundColor(const QColor &colour)
{
    m_backgroundColour = colour;
    rebuildLayer();
}

// Starts the layer anew from colour and picture, so everything fillRect() painted on it is lost.
void StageModel::rebuildLayer()
{
    // An opaque layer is copied, never blended, when it is painted.
    m_layer = QImage(m_size, QImage::Format_RGB32);
    m_layer.fill(m_backgroundColour);
    if (!m_background.isNull()) {
        QPainter painter(&m_layer);
        if (m_layout == BackgroundLayout::Stretch) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), m_size), m_background);
        } else {
            painter.drawImage(0, 0, m_background);
        }
    }
    markDirty(QRect(QPoint(0, 0), m_size));
    m_layerChanges = QRegion(QRect(QPoint(0, 0), m_size));
}

void StageModel::fillRect(int left, int top, int right, int bottom)
{
    // right and bottom are exclusive while QRect includes its second corner, hence the - 1: 10 to
    // 20 fills pixels 10 to 19. The result is cut to the layer.
    const QRect rect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized() & m_layer.rect();
    if (rect.isEmpty())
        return;
    QPainter painter(&m_layer);
    painter.fillRect(rect, m_brush);
    markDirty(rect);
    m_layerChanges |= rect;
}

int StageModel::createSprite(const SpriteTemplate &spriteTemplate, int x, int y, bool visible)
{
    auto frames = spriteTemplate.frames();
    // No picture, no sprite: the caller gets 0 and no id is used up.
    if (!frames || frames->images.isEmpty())
        return 0;
    const int id = m_nextId++;
    auto sprite = std::make_unique<StageSprite>(id, std::move(frames), spriteTemplate.heading());
    const QSize size = sprite->pictureSize();
    sprite->box = QRect(QPoint(x, y), size);
    // The centre is kept in fractions beside the whole-pixel box; turns and advances work from it
    // and placeBox() derives the box again.
    sprite->centre = QPointF(x + size.width() / 2.0, y + size.height() / 2.0);
    sprite->visible = visible;
    sprite->picture = turned(*sprite);
    if (visible)
        markDirty(drawnRect(*sprite));
    m_sprites.emplace(id, std::move(sprite));
    return id;
}

void StageModel::destroySprites(const QList<int> &ids)
{
    for (int id : ids) {
        auto it = m_sprites.find(id);
        // Unknown ids, and an id listed a second time, are skipped.
        if (it == m_sprites.end())
            continue;
        // Must come before the erase, since the rectangle is read from the sprite.
        if (it->second->visible)
            markDirty(drawnRect(*it->second));
        m_sprites.erase(it);
    }
}

void StageModel::destroyAllSprites()
{
    // The ids are collected first because destroySprites() erases from the map walked here.
    QList<int> ids;
    for (const auto &entry : m_sprites)
        ids.append(entry.first);
    destroySprites(ids);
}

void StageModel::showSprite(int id, bool visible)
{
    StageSprite *sprite = find(id);
    if (!sprite || sprite->visible == visible)
        return;
    sprite->visible = visible;
    // Marked for hiding as well as showing, so that the background is painted where the sprite
    // stood.
    markDirty(drawnRect(*sprite));
    // isIdle() does not count hidden sprites, so the clock may be at rest; showing one with
    // something under way has to wake it.
    if (visible && (sprite->rotation.active || sprite->advance.active || sprite->animation.active))
        emit activityStarted();
}

void StageModel::moveSprite(int id, int x, int y)
{
    StageSprite *sprite = find(id);
    if (!sprite)
        return;
    // The old place is marked before the box moves and the new one after it; without the first a
    // copy of the sprite would stay behind.
    if (sprite->visible)
        markDirty(drawnRect(*sprite));
    sprite->box.moveTo(x, y);
    // Sets the centre from the whole-pixel box, dropping any fraction an advance had built up. No
    // position signal is sent from here.
    sprite->centre = QPointF(x + sprite->box.width() / 2.0, y + sprite->box.height() / 2.0);
    if (sprite->visible)
        markDirty(drawnRect(*sprite));
}

// Compares pixels, but only inside the rectangle common to the solid bounds of both sprites. A
// hidden or unknown sprite overlaps nothing, nor does a sprite overlap itself.
bool StageModel::spritesOverlap(int first, int second) const
{
    const StageSprite *a = find(first);
    const StageSprite *b = find(second);
    if (!a || !b || !a->visible || !b->visible || first == second)
        return false;
    const QRect aSolid = a->picture->solidBounds().translated(a->box.topLeft());
    const QRect bSolid = b->picture->solidBounds().translated(b->box.topLeft());
    const QRect common = aSolid & bSolid;
    if (common.isEmpty())
        return false;
    const TurnedPicture &pa = *a->picture;
    const TurnedPicture &pb = *b->picture;
    for (int y = common.top(); y <= common.bottom(); ++y) {
        for (int x = common.left(); x <= common.right(); ++x) {
            // Stage coordinates become box coordinates for each sprite: with a box at left 10,
            // stage column 15 is its column 5.
            if (pa.isSolid(x - a->box.left(), y - a->box.top()) && pb.isSolid(x - b->box.left(), y - b->box.top()))
                return true;
        }
    }
    return false;
}

bool StageModel::spriteTouchesRect(int id, int left, int top, int width, int height) const
{
    const StageSprite *sprite = find(id);
    if (!sprite || !sprite->visible || width <= 0 || height <= 0)
        return false;
    return sprite->picture->touches(QRect(left - sprite->box.left(), top - sprite->box.top(), width, height));
}

void StageModel::startRotation(int id, int stepDegrees, int intervalMs, int budgetDegrees, int durationMs)
{
    StageSprite *sprite = find(id);
    if (!sprite)
        return;
    StageSprite::Rotation &r = sprite->rotation;
    // A call during a running rotation keeps the time of the last step. Otherwise calls every 30
    // ms with an interval of 50 ms would put off the step for ever.
    if (!r.active)
        r.lastStep = m_now;
    r.active = true;
    r.step = stepDegrees;
    r.intervalMs = std::max(0, intervalMs);
    // A budget or duration of 0 or less means no such limit; with neither, the rotation goes on
    // until it is replaced or the sprite is destroyed.
    r.hasBudget = budgetDegrees > 0;
    r.budget = budgetDegrees;
    r.hasDuration = durationMs > 0;
    r.endsAt = m_now + durationMs;
    if (sprite->visible)
        emit activityStarted();
}

void StageModel::setSpriteAngle(int id, int degrees)
{
    StageSprite *sprite = find(id);
    if (!sprite)
        return;
    sprite->angle = normalised(degrees);
    applyTurn(*sprite);
    // The turned picture can have another box size, so the box is placed anew around the unchanged
    // centre, here without a position signal.
    placeBox(*sprite, false);
}

void StageModel::playAnimation(int id, int count)
{
    StageSprite *sprite = find(id);
    if (!sprite)
        return;
    sprite->animation.active = true;
    // 0 stands for endless play, and a negative count is treated the same.
    sprite->animation.playsLeft = std::max(0, count);
    sprite->animation.frameSince = m_now;
    // A replay starts at the first frame; the picture is renewed only when another frame was
    // showing.
    if (sprite->frame != 0) {
        sprite->frame = 0;
        applyTurn(*sprite);
        placeBox(*sprite, false);
    }
    if (sprite->visible)
        emit activityStarted();
}

void StageModel::startAdvance(int id, int stepPixels, int intervalMs, int distancePixels)
{
    StageSprite *sprite = find(id);
    if (!sprite)
        return;
    StageSprite::Advance &a = sprite->advance;
    // A distance of 0 or less, or a step of 0, ends a running advance without a signal. A negative
    // step moves against the heading.
    a.active = distancePixels > 0 && stepPixels != 0;
    a.step = stepPixels;
    a.intervalMs = std::max(0, intervalMs);
    a.left = std::abs(distancePixels);
    // Reset at each call, unlike in startRotation(), so the first step comes a full interval
    // later.
    a.lastStep = m_now;
    if (a.active && sprite->visible)
        emit activityStarted();
}

void StageModel::watchKeys(int repeatMs, const QList<int> &keyCodes)
{
    m_repeatMs = std::max(0, repeatMs);
    m_watchedKeys = keyCodes;
    // Held keys that are no longer watched are dropped; the others keep their repeat timing.
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (m_watchedKeys.contains(it.key()))
            ++it;
        else
            it = m_held.erase(it);
    }
}

void StageModel::unwatchKeys()
{
    m_watchedKeys.clear();
    m_held.clear();
}

void StageModel::keyPressed(int keyCode, Qt::KeyboardModifiers modifiers)
{
    // A key already held is ignored, so the keyboard's own auto-repeat has no effect; repeats come
    // from tick().
    if (!m_watchedKeys.contains(keyCode) || m_held.contains(keyCode))
        return;
    // Stored before the signals, so a handler that calls unwatchKeys() or releaseAllKeys() removes
    // this key too.
    m_held.insert(keyCode, HeldKey{modifiers, m_now});
    emit activityStarted();
    emit watchedKeyPressed(keyCode, modifiers);
}

void StageModel::keyReleased(int keyCode)
{
    m_held.remove(keyCode);
}

void StageModel::releaseAllKeys()
{
    m_held.clear();
}

// Translates Qt keys to Windows virtual-key codes. Digits and letters have the same numbers in
// both, F5 gives 112 + 4 = 116, and 0 means the key has no translation here.
int StageModel::virtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Space: return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);
    return 0;
}

void StageModel::step(int ms)
{
    if (ms <= 0)
        return;
    // Time short of a whole tick is carried over: with ticks of 10 ms, a step of 25 would run two
    // and keep 5.
    m_carry += ms;
    // A handler may call step() again from inside a tick; only the outermost call clears the flag,
    // so markDirty() stays quiet until then.
    const bool outer = !m_stepping;
    m_stepping = true;
    while (m_carry >= kTickMs) {
        // Taken off before the tick runs, so a nested step() does not spend the same time twice.
        m_carry -= kTickMs;
        m_now += kTickMs;
        tick();
    }
    if (outer)
        m_stepping = false;
}

bool StageModel::isIdle() const
{
    if (!m_held.isEmpty())
        return false;
    for (const auto &entry : m_sprites) {
        const StageSprite &s = *entry.second;
        if (s.visible && (s.rotation.active || s.advance.active || s.animation.active))
            return false;
    }
    return true;
}

void StageModel::tick()
{
    // Handlers may create or destroy sprites while the tick runs: walk a copy of the ids and look each one up again.
    std::vector<int> ids;
    // Sprites created by a handler during this tick are not in the list and start moving with the
    // next one.
    ids.reserve(m_sprites.size());
    for (const auto &entry : m_sprites) {
        const StageSprite &s = *entry.second;
        if (s.rotation.active || s.advance.active || s.animation.active)
            ids.push_back(entry.first);
    }
    for (int id : ids) {
        // Each of the three looks the id up itself, because a signal from the one before may have
        // destroyed the sprite.
        stepAnimation(id);
        stepRotation(id);
        stepAdvance(id);
    }
    // A copy of the keys, since a handler may release or unwatch keys during the loop; each is
    // looked up again before use.
    const QList<int> held = m_held.keys();
    for (int key : held) {
        auto it = m_held.find(key);
        // The repeat is never faster than one tick, so a repeat time of 0 fires at every tick.
        if (it == m_held.end() || m_now - it->lastFired < std::max(m_repeatMs, kTickMs))
            continue;
        // Set before the signal, after which the iterator may no longer be valid.
        it->lastFired = m_now;
        emit watchedKeyPressed(key, it->modifiers);
    }
    if (!m_dirty.isEmpty())
        emit needsPaint();
}

void StageModel::stepRotation(int id)
{
    StageSprite *sprite = find(id);
    if (!sprite || !sprite->visible || !sprite->rotation.active)
        return;
    StageSprite::Rotation &r = sprite->rotation;
    // Tested before the interval, so a step due at the very end of the duration is not made. The
    // duration also runs on while the sprite is hidden.
    if (r.hasDuration && m_now >= r.endsAt) {
        r.active = false;
        emit rotationStopped(id);
        return;
    }
    if (m_now - r.lastStep < r.intervalMs)
        return;
    // Set to the present time, so a sprite shown after a long pause makes one step and does not
    // catch up on the missed ones.
    r.lastStep = m_now;
    int delta = r.step;
    if (r.hasBudget) {
        // Cuts the last step to what is left and keeps its direction: a budget of 25 with steps of
        // 10 turns 10, 10 and 5.
        delta = std::min(std::abs(delta), r.budget) * (delta < 0 ? -1 : 1);
        r.budget -= std::abs(delta);
    }
    if (delta != 0) {
        sprite->angle = normalised(sprite->angle + delta);
        applyTurn(*sprite);
        placeBox(*sprite, true);
    }
    // The position handler may have replaced the rotation or destroyed the sprite.
    sprite = find(id);
    if (sprite && sprite->rotation.active && sprite->rotation.hasBudget && sprite->rotation.budget <= 0) {
        sprite->rotation.active = false;
        emit rotationStopped(id);
    }
}

void StageModel::stepAdvance(int id)
{
    StageSprite *sprite = find(id);
    if (!sprite || !sprite->visible || !sprite->advance.active)
        return;
    StageSprite::Advance &a = sprite->advance;
    if (m_now - a.lastStep < a.intervalMs)
        return;
    a.lastStep = m_now;
    // The last step is shortened to land on the distance: 10 pixels in steps of 4 go 4, 4 and 2.
    const double length = std::min(std::fabs(a.step), a.left);
    a.left -= length;
    // The tolerance absorbs floating-point remainders that would cost another, invisible step. The
    // flag is cleared before placeBox() sends its signal, so a handler can start the next advance.
    if (a.left <= 1e-9)
        a.active = false;
    const double heading = sprite->heading() * M_PI / 180.0;
    const double signedLength = a.step < 0 ? -length : length;
    // Angles run clockwise from straight up and y grows downwards, hence sine for x and minus
    // cosine for y: 90 degrees moves right, 0 moves up. Fractions add up in the centre, so slow
    // slanted moves are not lost to rounding.
    sprite->centre += QPointF(std::sin(heading) * signedLength, -std::cos(heading) * signedLength);
    placeBox(*sprite, true);
}

void StageModel::stepAnimation(int id)
{
    StageSprite *sprite = find(id);
    if (!sprite || !sprite->visible || !sprite->animation.active)
        return;
    StageSprite::Animation &an = sprite->animation;
    const SpriteFrames &frames = sprite->frames();
    const int delay = frames.delaysMs.value(sprite->frame, 100);
    if (m_now - an.frameSince < delay)
        return;
    an.frameSince = m_now;
    const int count = int(frames.images.size());
    // At the last frame 0 plays left wraps for ever and must be tested before the decrement. A
    // count of 2 wraps once and then ends; the sprite stays on its last frame.
    if (sprite->frame + 1 < count) {
        ++sprite->frame;
    } else if (an.playsLeft == 0) {
        sprite->frame = 0;
    } else if (--an.playsLeft > 0) {
        sprite->frame = 0;
    } else {
        an.active = false;
        emit animationFinished(id);
        // The frame did not change, so nothing needs redrawing, and the handler may have destroyed
        // the sprite.
        return;
    }
    // A single picture still runs through its delays and finishes, but needs no new drawing.
    if (count > 1) {
        applyTurn(*sprite);
        placeBox(*sprite, true);
    }
}

// Marks the old picture's place and swaps the picture. The new place is marked by placeBox(),
// which has to follow each call.
void StageModel::applyTurn(StageSprite &sprite)
{
    if (sprite.visible)
        markDirty(drawnRect(sprite));
    sprite.picture = turned(sprite);
}

void StageModel::placeBox(StageSprite &sprite, bool fireEvent)
{
    const QSize size = sprite.picture->boxSize();
    // Rounds to the nearest pixel with halves going up, on both sides of zero: 7.5 gives 8 and
    // -2.5 gives -2. A plain cast would round towards zero.
    const QPoint corner(int(std::floor(sprite.centre.x() - size.width() / 2.0 + 0.5)),
                        int(std::floor(sprite.centre.y() - size.height() / 2.0 + 0.5)));
    if (sprite.visible)
        markDirty(drawnRect(sprite));
    const bool moved = corner != sprite.box.topLeft();
    sprite.box = QRect(corner, size);
    if (sprite.visible)
        markDirty(drawnRect(sprite));
    // Sent last, as the handler may destroy the sprite this reference points to. Movement of less
    // than a pixel that leaves the corner in place sends nothing.
    if (moved && fireEvent)
        emit spritePositionChanged(sprite.id(), corner.x(), corner.y());
}

std::shared_ptr<const TurnedPicture> StageModel::turned(const StageSprite &sprite)
{
    return turned(sprite, sprite.angle);
}

std::shared_ptr<const TurnedPicture> StageModel::turned(const StageSprite &sprite, int angle)
{
    const CacheKey key{sprite.framesKey(), sprite.frame, angle};
    auto found = m_cacheIndex.find(key);
    if (found != m_cacheIndex.end()) {
        // The list is ordered by last use. Splicing moves the entry to the front and keeps its
        // iterator valid, so the index needs no update.
        m_cache.splice(m_cache.begin(), m_cache, found.value());
        return m_cache.front().second;
    }
    auto picture = std::make_shared<const TurnedPicture>(sprite.frames().images.at(sprite.frame), angle);
    ++m_turnCount;
    m_cache.emplace_front(key, picture);
    m_cacheIndex.insert(key, m_cache.begin());
    m_cacheBytes += picture->bytes();
    // Drops the pictures unused for longest, but keeps the new one even if it alone exceeds the
    // limit. Sprites showing a dropped picture still share ownership of it.
    while (m_cacheBytes > kCacheBytes && m_cache.size() > 1) {
        m_cacheBytes -= m_cache.back().second->bytes();
        m_cacheIndex.remove(m_cache.back().first);
        m_cache.pop_back();
    }
    return picture;
}

// Fills the cache ahead of time with the angles that rotating sprites will reach, nearest first,
// until the time is spent. Returns how many pictures were made.
int StageModel::prepareTurns(double budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    int made = 0;
    for (const auto &entry : m_sprites) {
        const StageSprite &sprite = *entry.second;
        if (!sprite.visible || !sprite.rotation.active || sprite.rotation.step == 0)
            continue;
        const int step = sprite.rotation.step;
        // The number of steps before the angles repeat: a step of 10 gives 36, a step of 16 gives
        // 360 / 8 = 45, and a step of 7 gives all 360.
        const int distinct = 360 / std::gcd(std::abs(step), 360);
        for (int k = 1; k <= distinct; ++k) {
            const int angle = normalised(sprite.angle + k * step);
            if (m_cacheIndex.contains(CacheKey{sprite.framesKey(), sprite.frame, angle}))
                continue;
            // Checked only before a picture is made, so the last one can run past the budget.
            if (clock.nsecsElapsed() / 1e6 >= budgetMs)
                return made;
            turned(sprite, angle);
            ++made;
        }
    }
    return made;
}

void StageModel::markDirty(const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const bool wasClean = m_dirty.isEmpty();
    // Cut to the stage, so a sprite moving wholly outside it asks for no painting.
    m_dirty |= rect & QRect(QPoint(0, 0), m_size);
    // Inside a step the end of the step reports it once; an operation on an idle stage reports it here, or nothing
    // would ever paint it.
    if (wasClean && !m_dirty.isEmpty() && !m_stepping)
        emit needsPaint();
}

// Hands over the region and leaves it empty, which lets the next change announce itself with
// needsPaint again.
QRegion StageModel::takeDirtyRegion()
{
    QRegion region;
    region.swap(m_dirty);
    return region;
}

QRegion StageModel::takeLayerChanges()
{
    QRegion region;
    region.swap(m_layerChanges);
    return region;
}

void StageModel::render(QPainter &painter, const QRegion &region) const
{
    if (region.isEmpty())
        return;
    // Copying the opaque layer first wipes out the sprites' earlier pixels.
    for (const QRect &rect : region)
        painter.drawImage(rect.topLeft(), m_layer, rect);
    const QRect bounds = region.boundingRect();
    painter.save();
    // Sprites can reach beyond the region. Without the clip their translucent edges would be
    // blended a second time over pixels that were not wiped.
    if (region.rectCount() > 1)
        painter.setClipRegion(region, Qt::IntersectClip);
    else
        painter.setClipRect(bounds, Qt::IntersectClip);
    renderSprites(painter, bounds);
    painter.restore();
}

void StageModel::renderSprites(QPainter &painter, const QRect &bounds) const
{
    // Later entries are painted over earlier ones, so the map's order is the stacking order.
    for (const auto &entry : m_sprites) {
        const StageSprite &sprite = *entry.second;
        if (!sprite.visible)
            continue;
        const QRect drawn = drawnRect(sprite);
        if (drawn.intersects(bounds))
            painter.drawImage(drawn.topLeft(), sprite.picture->pixels());
    }
}

QList<int> StageModel::spriteIds() const
{
    QList<int> ids;
    for (const auto &entry : m_sprites)
        ids.append(entry.first);
    return ids;
}

QRect StageModel::spriteBox(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite ? sprite->box : QRect();
}

// 0 is also the answer for an unknown id.
int StageModel::spriteAngle(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite ? sprite->angle : 0;
}

bool StageModel::isSpriteVisible(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite && sprite->visible;
}

// Stays true for a hidden sprite, whose rotation only pauses.
bool StageModel::isRotating(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite && sprite->rotation.active;
}

bool StageModel::isAdvancing(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite && sprite->advance.active;
}

bool StageModel::isAnimating(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite && sprite->animation.active;
}

int StageModel::currentFrame(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite ? sprite->frame : 0;
}

QImage StageModel::spritePicture(int id) const
{
    const StageSprite *sprite = find(id);
    return sprite ? sprite->picture->boxImage() : QImage();
}

// The pointer holds until this sprite is erased; adding or removing others does not move it.
StageSprite *StageModel::find(int id)
{
    auto it = m_sprites.find(id);
    return it == m_sprites.end() ? nullptr : it->second.get();
}

const StageSprite *StageModel::find(int id) const
{
    auto it = m_sprites.find(id);
    return it == m_sprites.end() ? nullptr : it->second.get();
}
