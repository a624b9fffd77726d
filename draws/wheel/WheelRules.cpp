#include "draws/wheel/WheelRules.h"

#include "formats/Gbk.h"
#include "platform/Random.h"

#include <cmath>
#include <limits>

WheelRules::WheelRules(int wheelType, int winRule, int ratio)
    : m_layout(&WheelGeometry::layout(wheelType)), m_winRule(winRule), m_ratio(ratio < 1 ? 1 : ratio)
{
}

void WheelRules::startCycle()
{
    m_spinCount = 0;
    m_targetSpin = m_winRule == 2 ? Random::uniform(m_ratio) : 0;
}

WheelRules::Rotation WheelRules::beginSpin()
{
    m_slowing = false;
    m_slowStep = 25;
    m_slowTick = 1;
    return {25, 1, 5000};
}

int WheelRules::fastPhaseMs(int pick)
{
    switch (pick) {
    case 1: return 3000;
    case 2: return 2000;
    default: return 1500;
    }
}

void WheelRules::beginSlowing()
{
    m_slowing = true;
    if (m_winRule != 2)
        return;
    // A cycle whose last spin was never evaluated (the spin was abandoned) ends here instead, so the count can
    // never pass N and every later cycle still has its winning spin.
    if (m_spinCount >= m_ratio)
        startCycle();
    ++m_spinCount;
}

std::optional<WheelRules::Rotation> WheelRules::onNeedleMoved()
{
    if (!m_slowing)
        return std::nullopt;
    ++m_slowTick;
    if (m_slowStep > 1) {
        const Rotation r{m_slowStep, m_slowTick, std::nullopt};
        if (m_slowTick % 3 == 0)
            m_slowStep -= 2;
        return r;
    }
    return Rotation{1, m_slowTick, 99 + Random::uniform(101)};
}

bool WheelRules::ratioApplies() const
{
    // Only the three- and five-prize wheels offer the ratio rule.
    return m_winRule == 2 && (m_layout->wheelType == 1 || m_layout->wheelType == 3);
}

WheelRules::Evaluation WheelRules::evaluate(int angle, const std::function<bool(int)> &available, bool whiteNamed)
{
    const int prize = touchedPrize(angle);
    const int type = m_layout->wheelType;
    auto noneTouched = [&]() {
        if (type == 3)
            return whiteNamed ? Outcome::WhitePrize : Outcome::NoPrize;
        return type == 4 ? Outcome::Nothing : Outcome::NoPrize;
    };

    if (!ratioApplies()) {
        if (prize > 0)
            return {available(prize) ? Outcome::Win : Outcome::Creep, prize};
        return {noneTouched(), 0};
    }

    Evaluation result;
    if (m_spinCount == m_targetSpin) {
        if (prize > 0 && available(prize))
            result = {Outcome::Win, prize};
        else
            return {Outcome::Creep, prize}; // the winning spin keeps creeping until it reaches a prize
    } else {
        result = {prize > 0 ? Outcome::CreepAway : noneTouched(), prize};
    }
    if (m_spinCount == m_ratio)
        startCycle();
    return result;
}
