#pragma once
// A full-size fault database for the benchmarks, made from the schema code:
// every fault log a 16-bit counter allows from 10000 (22,768), each with a
// history of about twenty rows, 5,000 customers and 15,000 contacts.

#include <QString>

namespace qf::bench {

inline constexpr int kFaultCount = 32767 - 10000 + 1;
inline constexpr int kCustomerCount = 5000;
inline constexpr int kContactCount = 15000;
inline constexpr int kHistoryRows = 20;
inline constexpr const char* kLogPrefix = "QF";

// The full-size database's file: QF_BENCH_DATABASE from the environment
// when set, else the file cached in the build folder.
QString benchDatabasePath();

// The log number of the i-th fault (0-based): "QF10000" upwards.
QString benchLogNumber(int index);

// Makes the database at path unless a complete one is already there (the
// file is cached between runs). Written under a temporary name and renamed,
// so an interrupted run leaves no half-made database behind. Throws on failure.
void ensureBenchDatabase(const QString& path);

} // namespace qf::bench
