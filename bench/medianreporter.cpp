/*
 * Passes the runs on to the console and keeps the median aggregates, filed under the benchmark's
 * function name.
 */
#include "medianreporter.h"

#include <QString>

void MedianReporter::ReportRuns(const std::vector<Run> &reports)
{
    benchmark::ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        const QString name = QString::fromStdString(run.run_name.function_name);
        // The adjusted time is in the run's own unit; 250 ms divided by 1000 is stored as 0.25.
        m_medians.seconds.insert(
            name, run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
        for (const auto &[counter, value] : run.counters)
            m_medians.counters[name].insert(QString::fromStdString(counter), value.value);
    }
}
