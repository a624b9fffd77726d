#pragma once
// What the wheel decides, apart from any widget: which prize a needle angle touches, whether a quantity
// still allows a win, the ratio cycle (one numbered win in every N spins), and how the needle is slowed
// and nudged on. The draw screen turns the needle and shows results; everything it must decide it asks
// here, so the rules can be stepped and checked without a screen.

#include "draws/wheel/WheelGeometry.h"

#include <QString>
#include <functional>
#include <optional>

class WheelRules
{
public:
    // What a stopped needle leads to.
    enum class Outcome {
        Win,        // the touched numbered prize is won
        WhitePrize, // layout 3: the white area's prize (a name, no quantity)
        NoPrize,    // the no-prize panel
        Creep,      // nudge the needle on and look again
        CreepAway,  // nudge the needle off a prize sector on a spin that must not win
        Nothing     // layout 4 on a border: nothing is shown until the next participant
    };

    struct Evaluation
    {
        Outcome outcome = Outcome::Nothing;
        int prize = 0; // the touched prize (1-based), 0 when none
    };

    // One call of the needle's rotation: step in degrees, interval in ms, optional duration in ms.
    struct Rotation
    {
        int step;
        int intervalMs;
        std::optional<int> durationMs;
    };

    WheelRules(int wheelType, int winRule, int ratio);

    int wheelType() const { return m_layout->wheelType; }
    const WheelGeometry::Layout &layout() const { return *m_layout; }
    int winRule() const { return m_winRule; }
    int ratio() const { return m_ratio; }
    int spinCount() const { return m_spinCount; }
    int targetSpin() const { return m_targetSpin; }
    bool slowing() const { return m_slowing; }

    // Quantity texts and the N of the ratio rule are read by PrizeQuantity.

    // The first prize whose area the needle touches at this angle (1-based), 0 when none.
    int touchedPrize(int angle) const { return WheelGeometry::touchedPrize(*m_layout, angle); }

    // A new activity: no spins yet, and under the ratio rule a fresh winning position in [1, N].
    void startCycle();

    // The Start button was pressed: the fast rotation.
    Rotation beginSpin();
    // How long the needle turns at full speed, from a pick of 1, 2 or 3.
    static int fastPhaseMs(int pick);
    // The fast phase is over: from now on every move of the needle slows it. Under the ratio rule the spin is
    // counted here; a count that already stands at N (its last spin was abandoned before its evaluation) starts
    // the next cycle first.
    void beginSlowing();
    // The needle moved; under slowing, the rotation that replaces the current one.
    std::optional<Rotation> onNeedleMoved();

    // The needle stopped at angle. available(prize) tells whether the prize's quantity allows a win;
    // whiteNamed whether the white area of layout 3 carries a prize name.
    Evaluation evaluate(int angle, const std::function<bool(int)> &available, bool whiteNamed);

    static Rotation creep() { return {1, 50, 500}; }
    static Rotation creepAway() { return {1, 50, 200}; }

private:
    bool ratioApplies() const;

    const WheelGeometry::Layout *m_layout;
    int m_winRule;
    int m_ratio;
    int m_spinCount = 0;
    int m_targetSpin = 0;
    bool m_slowing = false;
    int m_slowStep = 25;
    int m_slowTick = 1;
};
