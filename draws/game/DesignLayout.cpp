/*
 * Remembers each control's rectangle in design pixels and maps it through the stage whenever the
 * presentation changes. Working from the stored design, not the current geometry, keeps rounding
 * errors from building up over resizes.
 */
#include "draws/game/DesignLayout.h"

#include "components/AnimationStage.h"

#include <QWidget>

#include <cmath>

DesignLayout::DesignLayout(AnimationStage *stage, QObject *parent) : QObject(parent), m_stage(stage)
{
    connect(stage, &AnimationStage::presentationChanged, this, &DesignLayout::relayout);
}

void DesignLayout::place(QWidget *control, const QRect &design)
{
    // Connected once per control, however often it is placed again; the entry must go with the
    // control, or relayout() would use a dangling pointer.
    if (!m_design.contains(control))
        connect(control, &QObject::destroyed, this, [this, control] { m_design.remove(control); });
    m_design.insert(control, design);
    control->setGeometry(m_stage->toWidget(design));
}

void DesignLayout::placeAt(QWidget *control, const QPoint &designTopLeft)
{
    // A control not placed before lends its current size as its design size.
    const QRect current = m_design.value(control, control->geometry());
    place(control, QRect(designTopLeft, current.size()));
}

QRect DesignLayout::designRect(QWidget *control) const
{
    return m_design.value(control);
}

void DesignLayout::placeKeypad(Keypad *keypad, const KeypadLayout &design, int designFontPixels)
{
    m_keypad = keypad;
    m_keypadDesign = design;
    m_keypadFontPixels = designFontPixels;
    applyKeypad();
}

void DesignLayout::applyKeypad()
{
    if (!m_keypad)
        return;
    // Scaling a copy leaves the stored layout in design pixels for the next pass.
    KeypadLayout shown = m_keypadDesign;
    for (QRect &rect : shown.digits)
        rect = m_stage->toWidget(rect);
    shown.backspace = m_stage->toWidget(shown.backspace);
    shown.enter = m_stage->toWidget(shown.enter);
    shown.edit = m_stage->toWidget(shown.edit);
    m_keypad->setLayout(shown);
    m_keypad->setEditFontPixels(scaledPixels(m_keypadFontPixels));
}

int DesignLayout::scaledPixels(double designPixels) const
{
    // At scale 0.5, 22 becomes 11; a result of 0 is raised to 1.
    return std::max(1, int(std::lround(designPixels * m_stage->presentationScale())));
}

void DesignLayout::relayout()
{
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it)
        it.key()->setGeometry(m_stage->toWidget(it.value()));
    // The keypad comes before the signal, so listeners find everything already placed.
    applyKeypad();
    emit relaidOut();
}
