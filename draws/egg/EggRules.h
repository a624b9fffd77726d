#pragma once
// What the egg screen decides, apart from any widget: the winning egg of the random rule, the press cycle of the
// ratio rule (one winning press in every N presses on the stage, at the same place in every cycle) and the choice
// of the prize class among those still available.
#include <QList>

class EggRules
{
public:
    // winRule 1 random, 2 ratio; ratio: the N read when the screen opens (below 1 counts as 1).
    EggRules(int winRule, int ratio);

    int winRule() const { return m_winRule; }
    int winningEgg() const { return m_winningEgg; }
    int pressCount() const { return m_pressCount; }
    int targetPress() const { return m_target; }

    // The screen opens: the random rule draws its winning egg, the ratio rule its target press in [1, N].
    void open();
    // A left-button press anywhere on the stage, in every phase and under both rules; ratio: the N read anew now
    // (below 1 or not a number counts as 1). The count comes round to 1 after N; a count already past a smaller N
    // starts a new cycle too, and a target beyond it is drawn again, so the cycle can never be skipped.
    void press(int ratio);
    // Whether smashing this egg (1 to 6) wins: the winning egg (random) or the target press (ratio).
    bool smashWins(int egg) const;
    // The space bar: a new winning egg.
    void nextParticipant();

    // One of the available classes (1 to 3), each as likely; 0 when none is.
    static int chooseClass(const QList<int> &available);

private:
    int m_winRule;
    int m_ratio;
    int m_winningEgg = 0;
    int m_pressCount = 0;
    int m_target = 0;
};
