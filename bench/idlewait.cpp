#include "idlewait.h"

#include "batchrunner.h"
#include "idlebrowser.h"
#include "mainbrowserpage.h"
#include "settings.h"
#include "trialoutcomes.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Counts the CPU time of all threads of the process, so sleeping adds nothing; 2 s and 500000000
// ns give 2500 ms.
double processCpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int runIdleWaitChild()
{
    IdleBrowser browser;
    Settings settings;
    settings.TrialHost = u"try.test"_s;
    TrialOutcomes outcomes;
    MainBrowserPage page(&browser, settings, outcomes);
    BatchRunner batch(&browser, page, outcomes, settings, {IdleWaitMs, 1500, 3000});
    // The pace has run out once the batch opens its trial.
    QObject::connect(&batch, &BatchRunner::trialOpened, QCoreApplication::instance(),
                     &QCoreApplication::quit);

    const double cpuBefore = processCpuMs();
    const auto wallBefore = std::chrono::steady_clock::now();
    batch.start({u"1"_s});
    QCoreApplication::exec();
    const double wallMs
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore)
              .count();
    const double cpuMs = processCpuMs() - cpuBefore;
    std::printf("%.3f %.3f\n", cpuMs, wallMs);
    return 0;
}
