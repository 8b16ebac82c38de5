#pragma once

#include "figures.h"

#include <benchmark/benchmark.h>

// The console report of Google Benchmark, keeping the medians of the repeated runs aside.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &reports) override;

    const RunMedians &medians() const { return m_medians; }

private:
    RunMedians m_medians;
};
