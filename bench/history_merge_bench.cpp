// The history merge of a fault save: a window's grid merged with the stored
// history that another window changed meanwhile, over histories of 1,000 and
// 10,000 entries, each in its own minute, with the changes early, everywhere
// and late, and over 500, 1,000 and 10,000 entries sharing one stamp (a
// history of status buttons; up to about a thousand entries every reading
// is weighed, beyond that each entry is tried against a bounded number of
// others). Each case is timed
// whole, as a save merges (ProblemDetailMerge made from the window, then its
// merge of the stored text), and for the part a save runs while it holds the
// database (merge alone); the summary shows the time per entry and the extra
// memory of one whole merge, the peak resident size above what the process
// held before it. Limits: the 10,000-entry early case within 3x of
// the 1,000-entry one per entry, and every case under 20 MB extra.
//   history_merge_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <string>
#include <vector>

#include "bench_run.h"
#include "core/database/problem_detail.h"

namespace {

using namespace qf;
using Entries = std::vector<ProblemDetailEntry>;
using Rows = std::vector<ProblemDetailGridRow>;

enum class Where { Early, Everywhere, Late, OneStamp };

struct MergeInput {
    QString base;
    Rows rows;
    QString stored;
    int entries = 0;
};

const char* const kTexts[] = {"Closed by AB", "Re-Opened by AB", "Rang the customer, the printer jams on tray 2",
                              "Status changed to Awaiting-Patch by AB", "Email notification sent to JO@ACME.EXAMPLE"};

QString stampOf(int minute, bool oneStamp)
{
    const QDateTime when = QDateTime(QDate(2026, 1, 5), QTime(8, 0)).addSecs(oneStamp ? 0 : 60 * qint64(minute));
    return when.toString(QStringLiteral("dd/MM/yy   hh:mm"));
}

// The history both windows read; then what the other window did and saved
// (corrections, a removal, the status button's copy of an entry appended in
// the last minute), and what this window did to its grid (corrections, a
// removal, a row added).
MergeInput makeInput(int count, Where where)
{
    const bool oneStamp = where == Where::OneStamp;
    Entries base;
    for (int i = 0; i < count; ++i)
        base.push_back({stampOf(i, oneStamp), QString::fromLatin1(kTexts[i == 0 ? 0 : i % 5])});
    base[0].description = QStringLiteral("Opened by AB");

    // Entries the other window corrects and removes, and those this one does.
    std::vector<bool> correctedThere(count), removedThere(count), correctedHere(count), removedHere(count);
    switch (where) {
    case Where::Early:
    case Where::OneStamp:
        correctedThere[1] = removedThere[3] = correctedHere[2] = removedHere[4] = true;
        break;
    case Where::Everywhere:
        for (int i = 1; i < count; ++i) {
            correctedThere[i] = i % 10 == 0;
            removedThere[i] = i % 50 == 5;
            correctedHere[i] = i % 7 == 0;
            removedHere[i] = i % 30 == 11;
        }
        break;
    case Where::Late:
        correctedThere[count - 2] = removedThere[count - 4] = correctedHere[count - 3] = removedHere[count - 5] = true;
        break;
    }

    Entries stored;
    for (int i = 0; i < count; ++i) {
        if (removedThere[i]) continue;
        stored.push_back(base[i]);
        if (correctedThere[i]) stored.back().description += QStringLiteral(": patch 2 sent");
    }
    stored.push_back({base.back().stamp, QStringLiteral("Closed by AB")});

    MergeInput input;
    input.entries = count;
    input.base = problemDetailText(base);
    input.stored = problemDetailText(stored);
    for (int i = 0; i < count; ++i) {
        if (removedHere[i]) continue;
        ProblemDetailEntry entry = base[i];
        if (correctedHere[i]) entry.description += QStringLiteral(": customer told");
        input.rows.push_back({entry, i});
    }
    input.rows.push_back({{base.back().stamp, QStringLiteral("Closed by AB")}, -1});
    return input;
}

const MergeInput& inputOf(int count, Where where)
{
    static std::vector<std::pair<std::pair<int, Where>, MergeInput>> made;
    for (const auto& [key, input] : made)
        if (key == std::pair(count, where)) return input;
    made.push_back({{count, where}, makeInput(count, where)});
    return made.back().second;
}

void Merge(benchmark::State& state, int count, Where where, bool heldOnly)
{
    const MergeInput& input = inputOf(count, where);
    const ProblemDetailMerge prepared(input.base, input.rows);
    for (auto _ : state) {
        if (heldOnly) {
            benchmark::DoNotOptimize(prepared.merge(input.stored).text.size());
        } else {
            const ProblemDetailMerge whole(input.base, input.rows);
            benchmark::DoNotOptimize(whole.merge(input.stored).text.size());
        }
    }
}

struct Case {
    const char* name;
    int count;
    Where where;
};
const Case kCases[] = {
    {"1000_Early", 1000, Where::Early},           {"10000_Early", 10000, Where::Early},
    {"1000_Everywhere", 1000, Where::Everywhere}, {"10000_Everywhere", 10000, Where::Everywhere},
    {"1000_Late", 1000, Where::Late},             {"10000_Late", 10000, Where::Late},
    {"500_OneStamp", 500, Where::OneStamp},       {"1000_OneStamp", 1000, Where::OneStamp},
    {"10000_OneStamp", 10000, Where::OneStamp},
};

std::string wholeName(const Case& c) { return std::string("Merge_") + c.name; }
std::string heldName(const Case& c) { return std::string("MergeHeld_") + c.name; }

// A field of /proc/self/status, in KB.
long statusKb(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
    return -1;
}

// The peak resident size one merge adds to what the process holds, in MB;
// negative when the system cannot tell.
double extraMegabytes(const MergeInput& input)
{
    malloc_trim(0);
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        if (!reset.flush()) return -1;
    }
    const long before = statusKb("VmRSS:");
    {
        const ProblemDetailMerge prepared(input.base, input.rows);
        const MergedProblemDetail merged = prepared.merge(input.stored);
        benchmark::DoNotOptimize(merged.text.size());
    }
    const long peak = statusKb("VmHWM:");
    if (before < 0 || peak < 0) return -1;
    return double(std::max(0L, peak - before)) / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark(wholeName(c).c_str(), Merge, c.count, c.where, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(heldName(c).c_str(), Merge, c.count, c.where, true)
            ->Unit(benchmark::kMicrosecond);
    }
    // The memory of one merge of each case, measured first, also makes the
    // inputs and warms up, so that no benchmark runs cold.
    std::vector<double> extra;
    for (const Case& c : kCases) extra.push_back(extraMegabytes(inputOf(c.count, c.where)));
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.meanMicroseconds;

    bool ok = true;
    constexpr double kMegabyteLimit = 20;
    std::printf("\n%-18s %14s %22s %12s\n", "history merge", "us per entry", "us per entry (held)", "extra MB");
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        if (!t.count(wholeName(c))) continue;
        const bool small = extra[i] < kMegabyteLimit;
        ok = ok && small;
        const double held = t.count(heldName(c)) ? t.at(heldName(c)) / c.count : 0;
        std::printf("%-18s %14.4f %22.4f %12.2f  (limit %.0f MB) %s\n", c.name, t.at(wholeName(c)) / c.count, held,
                    extra[i], kMegabyteLimit, extra[i] < 0 ? "not measured" : small ? "ok" : "TOO LARGE");
    }
    const std::string small = wholeName(kCases[0]), large = wholeName(kCases[1]);
    if (t.count(small) && t.count(large)) {
        const double ratio = (t.at(large) / kCases[1].count) / (t.at(small) / kCases[0].count);
        const bool fast = ratio <= 3.0;
        ok = ok && fast;
        std::printf("\n%-18s 10,000 %10.4f us/entry   1,000 %10.4f us/entry   ratio %5.2f  (limit 3x) %s\n",
                    "early change", t.at(large) / kCases[1].count, t.at(small) / kCases[0].count, ratio,
                    fast ? "ok" : "TOO SLOW");
    }
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
