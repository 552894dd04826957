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
#include "side_by_side.h"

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
    return qf::bench::readyBenchDatabase(path);
}

// Prints the program's mean time against the direct one as a ratio and
// answers whether it stays within limit (also when either did not run).
inline bool reportRatio(const SummaryReporter& reporter, const char* what, const char* program,
                        const std::string& ours, const std::string& direct, double limit, const char* limitText)
{
    const auto& t = reporter.meanMicroseconds;
    if (!t.count(ours) || !t.count(direct)) return true;
    const double ratio = t.at(ours) / t.at(direct);
    const bool ok = ratio <= limit;
    std::printf("\n%-16s %s %10.1f us   SQLite %10.1f us   ratio %5.2f  (limit %s) %s\n", what, program, t.at(ours),
                t.at(direct), ratio, limitText, ok ? "ok" : "TOO SLOW");
    return ok;
}
