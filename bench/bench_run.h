#pragma once
// What every benchmark program does around its benchmarks: make sure the
// full-size database exists, run, and keep each benchmark's mean time for
// the side-by-side summary printed at the end.

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "bench_database.h"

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

// Reads the benchmark arguments and makes the database at path when it is
// missing; false (with a message) when the program cannot go on.
inline bool prepareBenchmarkRun(int* argc, char** argv, const QString& path)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
    try {
        std::fprintf(stderr, "benchmark database: %s\n", path.toLocal8Bit().constData());
        qf::bench::ensureBenchDatabase(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the benchmark database: %s\n", e.what());
        return false;
    }
    return true;
}
