#pragma once
// What both mail benchmarks do around their runs: the offscreen platform and
// the place of the test peers' sources before the application starts, and
// the program's mean time against the Python client's as a ratio.

#include <QByteArray>
#include <cstdio>
#include <string>

#include "bench_run.h"

inline void prepareMailBenchmark()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The mail peers find their helper scripts beside the mail tests.
    qputenv("QF_SOURCE_DIR", QF_BENCH_SOURCE_ROOT);
}

// Prints the ratio and answers whether it stays within 3x (also when either
// did not run).
inline bool reportMailRatio(const SummaryReporter& reporter, const char* what, const char* program,
                            const char* python, const std::string& ours, const std::string& theirs)
{
    const auto& t = reporter.meanMicroseconds;
    if (!t.count(ours) || !t.count(theirs)) return true;
    const double ratio = t.at(ours) / t.at(theirs);
    const bool ok = ratio <= 3.0;
    std::printf("\n%-16s %s %10.1f ms   %s %10.1f ms   ratio %5.2f  (limit 3x) %s\n", what, program,
                t.at(ours) / 1000, python, t.at(theirs) / 1000, ratio, ok ? "ok" : "TOO SLOW");
    return ok;
}
