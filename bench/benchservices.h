#pragma once

#include "serviceprocess.h"

#include <QString>

// The loopback services the benchmarks talk to, each started on first use and ended by shutDown.
namespace BenchServices {

// The demo trial-centre service, with list pages of 56 offers and a log of its requests.
ServiceProcess &demoService();
QString demoLogPath();

// A second demo service whose categories have many list pages (CollectPages of 56 offers), for a
// long collection.
ServiceProcess &collectService();
QString collectLogPath();
constexpr int CollectPages = 16;

// The host of the 1 MB GB2312 page (mossbell-bench-pagehost).
ServiceProcess &pageHost();

void shutDown();

} // namespace BenchServices
