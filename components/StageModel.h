#pragma once
#include "components/StageSprite.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRegion>
#include <QSize>

#include <list>
#include <map>
#include <memory>

class QPainter;
class SpriteTemplate;
class TurnedPicture;

// Everything a sprite stage knows, without any widget: the background with what was filled onto it, the sprites
// and their rotations, advances and animations, and the watched keys. Time passes only through step(ms), so a test
// drives a whole rotation without a timer; the AnimationStage widget steps it from its frame timer and paints it
// with render().
//
// Time runs in fixed ticks of kTickMs (the stage's timer period): step(ms) runs every tick that falls within the
// elapsed time. On each tick a turning sprite makes at most one step, when at least its interval has passed since
// its last step; an interval of 5 ms or less therefore means one step per tick.
//
// Events are delivered synchronously from inside step() (or from keyPressed()); a handler may call any operation of
// the stage, including starting a new rotation of the sprite that just moved or destroying sprites.
//
// Ids are positive, unique within a stage and never reused; an operation on an id that is not on the stage does
// nothing (a query answers false, an empty rect or 0).
class StageModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 5;

    enum class BackgroundLayout { Natural, Stretch };

    explicit StageModel(QObject *parent = nullptr);
    ~StageModel() override;

    // A new size rebuilds the background layer from the picture: what fillRect() painted is gone.
    void setSize(const QSize &size);
    QSize size() const { return m_size; }

    // `背景图片`: drawn at its own size from the top-left corner (Natural) or scaled to the stage (Stretch). Setting it
    // wipes whatever fillRect() painted before. Where the picture does not reach, the background colour shows.
    void setBackground(const QImage &picture, BackgroundLayout layout = BackgroundLayout::Natural);
    void setBackgroundColor(const QColor &colour);
    QColor backgroundColor() const { return m_backgroundColour; }
    // The stage's background layer: the picture with every fill painted on it, at the stage's size.
    const QImage &backgroundLayer() const { return m_layer; }

    // `刷子颜色` and `FillStageRect`: fills left ≤ x < right, top ≤ y < bottom on the background layer, under the
    // sprites, where it stays until the next setBackground().
    void setBrushColor(const QColor &colour) { m_brush = colour; }
    QColor brushColor() const { return m_brush; }
    void fillRect(int left, int top, int right, int bottom);

    // `CreateSprite`: the template's current picture with its top-left corner at (x, y), above every older sprite.
    // Returns the new id, or 0 when the template has no picture.
    int createSprite(const SpriteTemplate &spriteTemplate, int x, int y, bool visible = true);
    // `DestroySprites` / `DestroyAllSprites`. Running rotations, advances and animations end without any event.
    void destroySprites(const QList<int> &ids);
    void destroySprite(int id) { destroySprites({id}); }
    void destroyAllSprites();
    // `ShowSprite`: a hidden sprite is neither drawn nor stepped, and covers no stage pixel (it overlaps nothing and
    // touches no rectangle).
    void showSprite(int id, bool visible);
    // `MoveSprite`: the new top-left corner of the sprite's box. Fires no event.
    void moveSprite(int id, int x, int y);

    // `SpritesOverlap`: a solid pixel of each sprite covers the same stage pixel. A pixel is solid when its alpha
    // is at least StageSprite::kSolidAlpha (the faint fringe that smooth turning leaves along an edge is not).
    bool spritesOverlap(int first, int second) const;
    // `SpriteTouchesRect`: a solid pixel of the sprite's current (turned) picture lies inside the rectangle.
    bool spriteTouchesRect(int id, int left, int top, int width, int height) const;

    // `StartRotation`: every time at least intervalMs has passed since the last step, the angle grows by
    // stepDegrees (clockwise; negative turns the other way; kept in 0..359) and the picture is turned about its
    // centre into a box that fits it, centred where the old box was; a step that moves the box's top-left corner
    // fires spritePositionChanged (`物体位置已改变`). The rotation ends, with rotationStopped (`自动旋转停止`), when
    // durationMs has passed since this call, or when the budget is used up (each step uses its absolute size; the
    // last step is cut to what is left, so the sprite turns by exactly the budget). A budget or duration of 0 or
    // less means none; with neither the rotation never ends by itself. A call on a turning sprite replaces its step,
    // interval, budget and duration (its time of last step is kept).
    void startRotation(int id, int stepDegrees, int intervalMs, int budgetDegrees = 0, int durationMs = 0);
    // Sets the angle at once (turned as by a rotation step, centred where the old box was); fires no event.
    void setSpriteAngle(int id, int degrees);

    // `PlayAnimation`: the sprite's animated picture plays `count` times through (0 = endless), then
    // animationFinished (`动画播放完毕`) fires and the last frame stays. A still picture counts as one frame that
    // lasts 100 ms.
    void playAnimation(int id, int count);

    // `StartAdvance`: every intervalMs the sprite moves stepPixels along its heading (the template's), until
    // distancePixels have been covered (the last step is cut to what is left). Each step that moves the box's
    // top-left corner fires spritePositionChanged. Ends without any event.
    void startAdvance(int id, int stepPixels, int intervalMs, int distancePixels);

    // `WatchKeys` / `UnwatchKeys`: watchedKeyPressed (`监视键被按下`) fires when a watched key goes down, and again
    // every repeatMs while it is held. Key codes are those of the Windows keyboard (32 space, 13 enter, 27 escape,
    // '0'..'9', 'A'..'Z', 37..40 the arrows); see virtualKey().
    void watchKeys(int repeatMs, const QList<int> &keyCodes);
    void unwatchKeys();
    QList<int> watchedKeys() const { return m_watchedKeys; }
    // Keyboard input, fed by the widget (or a test). Auto-repeat presses must not be fed: the stage repeats itself.
    void keyPressed(int keyCode, Qt::KeyboardModifiers modifiers);
    void keyReleased(int keyCode);
    void releaseAllKeys();
    // The Windows key code of a Qt key (Qt::Key_Return and Qt::Key_Enter → 13); 0 for keys it does not know.
    static int virtualKey(int qtKey);

    // Advances the stage's time by ms: runs the ticks that fall within it, in order, firing events as they happen.
    void step(int ms);
    qint64 now() const { return m_now; }
    // Nothing would move or fire on step(): no visible sprite turns, advances or plays, and no watched key is held.
    bool isIdle() const;

    // The stage pixels changed since the last call (boxes a sprite left or entered, fills, a new background).
    QRegion takeDirtyRegion();
    // The same, left in place (for a widget that schedules a paint of it).
    const QRegion &dirtyRegion() const { return m_dirty; }
    // The parts of the background layer changed since the last call (fills, a new background or size): a widget
    // that keeps a scaled copy of the layer redraws only these.
    QRegion takeLayerChanges();
    // Paints the stage (background layer, then the visible sprites, oldest first) within `region`. The widget
    // paints with this; so do the benchmarks.
    void render(QPainter &painter, const QRegion &region) const;
    // Paints only the visible sprites that meet `bounds`, through the painter's own transform and clip (a widget
    // that shows the stage scaled draws the layer itself).
    void renderSprites(QPainter &painter, const QRect &bounds) const;

    // Queries, for the screens and for tests.
    bool hasSprite(int id) const { return m_sprites.count(id) != 0; }
    QList<int> spriteIds() const;
    int spriteCount() const { return int(m_sprites.size()); }
    QRect spriteBox(int id) const; // the box on the stage (top-left corner and the turned picture's size)
    QPoint spritePosition(int id) const { return spriteBox(id).topLeft(); }
    int spriteAngle(int id) const;
    bool isSpriteVisible(int id) const;
    bool isRotating(int id) const;
    bool isAdvancing(int id) const;
    bool isAnimating(int id) const;
    int currentFrame(int id) const;
    // The sprite's picture as it is drawn now (turned, at its box size), for tests and screenshots.
    QImage spritePicture(int id) const;

    // Turns, ahead of time, the pictures that the running rotations will need next (the angles their present
    // step reaches), for at most budgetMs; returns how many it turned. The widget calls it after painting a
    // frame, so that a rotation seldom has to turn a picture inside a frame.
    int prepareTurns(double budgetMs);

    // How many times a picture has been turned (a cache miss): turning back to an angle already seen costs nothing.
    int turnCount() const { return m_turnCount; }
    // Bytes held by the cache of turned pictures. The cache keeps at most kCacheBytes and then forgets the
    // pictures used longest ago; the needles and pointers of the game screens fit many times over.
    qint64 cacheBytes() const { return m_cacheBytes; }
    static constexpr qint64 kCacheBytes = 192ll * 1024 * 1024;

signals:
    // `自动旋转停止`
    void rotationStopped(int id);
    // `动画播放完毕`
    void animationFinished(int id);
    // `物体位置已改变`: the box's new top-left corner.
    void spritePositionChanged(int id, int x, int y);
    // `监视键被按下`
    void watchedKeyPressed(int keyCode, Qt::KeyboardModifiers modifiers);
    // Something started that needs stepping (the widget starts its timer).
    void activityStarted();
    // Stage pixels changed and wait to be painted: at the end of a step that changed any, and when an operation
    // called between steps (a sprite created, moved or destroyed, a fill, a new background) makes a clean stage
    // dirty.
    void needsPaint();

private:
    StageSprite *find(int id);
    const StageSprite *find(int id) const;
    void tick();
    void stepRotation(int id);
    void stepAdvance(int id);
    void stepAnimation(int id);
    void applyTurn(StageSprite &sprite);
    void placeBox(StageSprite &sprite, bool fireEvent);
    std::shared_ptr<const TurnedPicture> turned(const StageSprite &sprite);
    std::shared_ptr<const TurnedPicture> turned(const StageSprite &sprite, int angle);
    void markDirty(const QRect &rect);
    void rebuildLayer();

    QSize m_size{1024, 768};
    QImage m_background;
    BackgroundLayout m_layout = BackgroundLayout::Natural;
    QColor m_backgroundColour{Qt::black};
    QImage m_layer;
    QColor m_brush{Qt::white};
    std::map<int, std::unique_ptr<StageSprite>> m_sprites; // ids grow, so the map's order is the drawing order
    int m_nextId = 1;
    qint64 m_now = 0;
    int m_carry = 0;
    bool m_stepping = false;
    QRegion m_dirty;
    QRegion m_layerChanges;

    QList<int> m_watchedKeys;
    int m_repeatMs = 0;
    struct HeldKey
    {
        Qt::KeyboardModifiers modifiers;
        qint64 lastFired = 0;
    };
    QHash<int, HeldKey> m_held;

    // Turned pictures, most recently used at the front.
    struct CacheKey
    {
        quint64 frames;
        int frame;
        int angle;
        bool operator==(const CacheKey &) const = default;
    };
    friend size_t qHash(const CacheKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.frames, key.frame, key.angle);
    }
    using CacheList = std::list<std::pair<CacheKey, std::shared_ptr<const TurnedPicture>>>;
    CacheList m_cache;
    QHash<CacheKey, CacheList::iterator> m_cacheIndex;
    qint64 m_cacheBytes = 0;
    int m_turnCount = 0;
};
