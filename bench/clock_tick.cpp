/*
 * Polls the coarse real-time clock until its reading differs from the first one taken.
 */
#include "bench/clock_tick.h"

#include <ctime>

void AwaitNextClockTick()
{
    timespec start{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    timespec now = start;
    while (now.tv_sec == start.tv_sec && now.tv_nsec == start.tv_nsec) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    }
}
