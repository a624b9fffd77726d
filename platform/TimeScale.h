#pragma once

// Every duration of the system (waits, timer periods, rotation durations) passes through one factor:
// 1 in the program, near 0 in tests, so that a whole draw runs in milliseconds under test.
class TimeScale
{
public:
    static double factor();
    static void setFactor(double factor);

    // A wait or duration: ms times the factor, rounded, never negative.
    static int scaled(int ms);
    // A timer period: as scaled(), but at least 1 ms so that a timer never spins.
    static int scaledPeriod(int ms);
};
