#pragma once
#include "components/SpriteTemplate.h"

#include <QPointF>
#include <QRect>

#include <memory>

class TurnedPicture;

// One sprite on a stage: the pictures it was created with and what it is doing. The stage (StageModel) owns its
// sprites and changes them; screens refer to a sprite only by its id.
class StageSprite
{
public:
    // A pixel belongs to the sprite when its alpha is at least this: the anti-aliased fringe along an edge is
    // counted where it is at least half covered, so a shape is neither fattened nor thinned by smooth turning.
    static constexpr int kSolidAlpha = 128;

    StageSprite(int id, std::shared_ptr<const SpriteFrames> frames, int heading);

    int id() const { return m_id; }
    const SpriteFrames &frames() const { return *m_frames; }
    quint64 framesKey() const { return m_frames->key; }
    QSize pictureSize() const;
    int heading() const { return m_heading; }

    // The box on the stage: where the current (turned) picture is drawn. Its centre is the turning point.
    QRect box;
    QPointF centre;
    bool visible = true;
    int angle = 0;
    int frame = 0;
    std::shared_ptr<const TurnedPicture> picture; // the current frame turned by the current angle

    struct Rotation
    {
        bool active = false;
        int step = 0;
        int intervalMs = 0;
        int budget = 0; // degrees left; only when hasBudget
        bool hasBudget = false;
        qint64 endsAt = 0; // only when hasDuration
        bool hasDuration = false;
        qint64 lastStep = 0;
    } rotation;

    struct Advance
    {
        bool active = false;
        double step = 0;
        int intervalMs = 0;
        double left = 0; // pixels still to cover
        qint64 lastStep = 0;
    } advance;

    struct Animation
    {
        bool active = false;
        int playsLeft = 0; // 0 = endless
        qint64 frameSince = 0;
    } animation;

private:
    int m_id;
    std::shared_ptr<const SpriteFrames> m_frames;
    int m_heading;
};
