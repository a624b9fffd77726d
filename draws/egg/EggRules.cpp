/*
 * Decides wins by comparing an egg or a press count with a number drawn beforehand, so asking
 * smashWins changes nothing.
 */
#include "draws/egg/EggRules.h"

#include "draws/egg/EggGeometry.h"
#include "platform/Random.h"

EggRules::EggRules(int winRule, int ratio) : m_winRule(winRule), m_ratio(ratio < 1 ? 1 : ratio) {}

void EggRules::open()
{
    m_pressCount = 0;
    if (m_winRule == 2)
        m_target = Random::uniform(m_ratio);
    else
        m_winningEgg = Random::uniform(EggGeometry::kEggs);
}

void EggRules::press(int ratio)
{
    m_ratio = ratio < 1 ? 1 : ratio;
    // With N at 4 the count runs 1, 2, 3, 4, 1. If N drops from 5 to 3 at count 4, this press
    // counts as 1.
    if (m_pressCount >= m_ratio)
        m_pressCount = 1;
    else
        ++m_pressCount;
    if (m_winRule == 2 && m_target > m_ratio)
        m_target = Random::uniform(m_ratio);
}

bool EggRules::smashWins(int egg) const
{
    return m_winRule == 2 ? m_pressCount == m_target : egg == m_winningEgg;
}

void EggRules::nextParticipant()
{
    m_winningEgg = Random::uniform(EggGeometry::kEggs);
}

int EggRules::chooseClass(const QList<int> &available)
{
    if (available.isEmpty())
        return 0;
    // uniform() counts from 1, the list from 0.
    return available.at(Random::uniform(int(available.size())) - 1);
}
