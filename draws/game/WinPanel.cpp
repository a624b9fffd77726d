/*
 * Keeps at most one panel sprite of its own: showing destroys the old sprite before making the new
 * one, and an id of 0 means there is none.
 */
#include "draws/game/WinPanel.h"

#include "components/AnimationStage.h"
#include "components/SpriteTemplate.h"

QPoint WinPanel::centredIn(const QSize &area)
{
    return QPoint((area.width() - kWidth) / 2, (area.height() - kHeight) / 2);
}

KeypadLayout WinPanel::keypadOn(QPoint corner)
{
    return KeypadLayout::numberBlock(QPoint(304, 266), 32, QPoint(402, 233), QPoint(402, 332), QRect(221, 164, 200, 36))
        .translated(corner);
}

WinPanel::WinPanel(AnimationStage *stage, const QString &templateName, const QImage &picture, QObject *owner)
    : m_stage(stage), m_template(new SpriteTemplate(templateName, owner))
{
    m_template->setPicture(picture);
    m_template->setSize(size());
}

void WinPanel::showAt(QPoint corner)
{
    // Making the sprite anew, even for an unchanged corner, puts the panel above sprites created
    // since it was last shown.
    hide();
    m_corner = corner;
    m_sprite = m_stage->createSprite(*m_template, corner.x(), corner.y());
}

void WinPanel::hide()
{
    if (m_sprite)
        m_stage->destroySprite(m_sprite);
    m_sprite = 0;
}

bool WinPanel::isShown() const
{
    return m_sprite != 0 && m_stage->model().hasSprite(m_sprite);
}
