/*
 * Multiplies durations in milliseconds by one process-wide factor, which setFactor() keeps from
 * going below 0.
 */
#include "platform/TimeScale.h"

#include <algorithm>
#include <cmath>

namespace {
double g_factor = 1.0;
}

double TimeScale::factor()
{
    return g_factor;
}

void TimeScale::setFactor(double factor)
{
    g_factor = std::max(0.0, factor);
}

int TimeScale::scaled(int ms)
{
    if (ms <= 0)
        return 0;
    return static_cast<int>(std::lround(ms * g_factor));
}

int TimeScale::scaledPeriod(int ms)
{
    // At a factor of 0.01, 20 ms rounds to 0 and is raised to 1.
    return std::max(1, scaled(ms));
}
