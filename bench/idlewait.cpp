#include "idlewait.h"

#include "waitms.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

double processCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int runIdleWaitChild()
{
    const double cpuBefore = processCpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    waitMs(IdleWaitMs);
    const double wallMs
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore)
              .count();
    const double cpuMs = processCpuMs() - cpuBefore;
    std::printf("%.3f %.3f\n", cpuMs, wallMs);
    return 0;
}
