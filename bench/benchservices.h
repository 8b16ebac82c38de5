#pragma once

#include "serviceprocess.h"

#include <QString>

// The loopback services the benchmarks talk to, each started on first use and ended by shutDown.
namespace BenchServices {

// The demo trial-centre service, with list pages of 56 offers and a log of its requests.
ServiceProcess &demoService();
QString demoLogPath();

// The host of the 1 MB GB2312 page (mossbell-bench-pagehost).
ServiceProcess &pageHost();

void shutDown();

} // namespace BenchServices
