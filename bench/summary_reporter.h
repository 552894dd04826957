#pragma once
// Console output plus the mean time of each benchmark in microseconds, for
// the side-by-side summary the benchmark programs print at the end.

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                meanMicroseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> meanMicroseconds;
};
