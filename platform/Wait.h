#pragma once
#include <functional>

// Waits "while processing messages": a nested event loop that returns after the (scaled) time, so timers
// fire, the console stays usable and key presses reach a running sequence.
class Wait
{
public:
    // Waits ms milliseconds (through the time scale). `stop` is polled while waiting; when it turns true
    // the wait ends early and returns false. Returns true when the whole time passed.
    static bool ms(int ms, const std::function<bool()> &stop = {});

    // Processes pending events once, without waiting.
    static void processEvents();
};
