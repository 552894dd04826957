#pragma once
// What the benchmarks that run the program beside another way of doing the
// same work share: their one argument, the full-size database made ready,
// and the median of the times of their turns.

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "bench_database.h"

namespace qf::bench {

// The number of turns: --repetitions=N, or fallback without arguments.
// Empty (with the usage said) for any other argument.
inline std::optional<int> repetitionsArgument(int argc, char** argv, int fallback, const char* program)
{
    int repetitions = fallback;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--repetitions=", 14) == 0 && std::atoi(argv[i] + 14) > 0) {
            repetitions = std::atoi(argv[i] + 14);
        } else {
            std::fprintf(stderr, "usage: %s [--repetitions=N]\n", program);
            return std::nullopt;
        }
    }
    return repetitions;
}

// Makes the full-size database at path when it is missing; false (with a
// message) when that fails.
inline bool readyBenchDatabase(const QString& path)
{
    try {
        std::fprintf(stderr, "benchmark database: %s\n", path.toLocal8Bit().constData());
        ensureBenchDatabase(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot make the benchmark database: %s\n", e.what());
        return false;
    }
    return true;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace qf::bench
