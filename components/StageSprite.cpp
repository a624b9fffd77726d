/*
 * Shares ownership of a sprite's frames and reports their unturned size.
 */
#include "components/StageSprite.h"

StageSprite::StageSprite(int id, std::shared_ptr<const SpriteFrames> frames, int heading)
    : m_id(id), m_frames(std::move(frames)), m_heading(heading)
{
}

QSize StageSprite::pictureSize() const
{
    // Ignores the current frame; without images the size is invalid (-1, -1).
    return m_frames->images.isEmpty() ? QSize() : m_frames->images.first().size();
}
