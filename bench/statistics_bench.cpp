// Every Statistics menu entry over the full-size database: the list as the
// program makes it (opening the database, taking the keys of its rows,
// reading every row by those keys as the grid shows it) against the sqlite3
// tool running the same query with the same values through the qfsqlite
// extension (its start, loading the extension and printing every row
// included). Printed at the end as one
// table of ratios, each to stay within 2, with the slowest entry named.
//   statistics_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_database.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "sqlite3_shell.h"
#include "statistics/statistics_catalogue.h"
#include "statistics/statistics_query.h"

namespace {

using namespace qf;

constexpr double kLimit = 2.0;

// Answers that select a good share of the full-size database: its logs run
// from 2019 to 2026, its first engineer is AAZ.
std::vector<QString> answersFor(const catalogue::Entry& entry)
{
    std::vector<QString> answers;
    for (catalogue::Prompt p : entry.prompts) {
        switch (p) {
        case catalogue::Prompt::BeginDate: answers.push_back(QStringLiteral("01/01/20")); break;
        case catalogue::Prompt::StopDate: answers.push_back(QStringLiteral("01/01/24")); break;
        case catalogue::Prompt::Engineer: answers.push_back(QStringLiteral("aaz")); break;
        case catalogue::Prompt::Calls: answers.push_back(QStringLiteral("20")); break;
        case catalogue::Prompt::CustomerName: answers.push_back(QStringLiteral("customer 1")); break;
        case catalogue::Prompt::ContactName: answers.push_back(QStringLiteral("person 1")); break;
        case catalogue::Prompt::HardwareName: answers.push_back(QStringLiteral("machine 1")); break;
        case catalogue::Prompt::OperatingSystem: answers.push_back(QStringLiteral("system 1")); break;
        case catalogue::Prompt::ProblemDetail: answers.push_back(QStringLiteral("update 9")); break;
        case catalogue::Prompt::ProductName: answers.push_back(QStringLiteral("product 1")); break;
        case catalogue::Prompt::ProblemBrief: answers.push_back(QStringLiteral("update 9")); break;
        }
    }
    return answers;
}

StatisticsQuery queryFor(const catalogue::Entry& entry) { return catalogue::buildQuery(entry, answersFor(entry)); }

void List_Program(benchmark::State& state, const catalogue::Entry* entry)
{
    const StatisticsQuery query = queryFor(*entry);
    int rows = 0;
    for (auto _ : state) {
        StatisticsRows list(bench::benchDatabasePath());
        list.run(query);
        rows = 0;
        list.forEachRow([&rows](const QStringList& cells) {
            benchmark::DoNotOptimize(cells.size());
            ++rows;
        });
    }
    state.counters["rows"] = rows;
}

void List_Sqlite3(benchmark::State& state, const catalogue::Entry* entry)
{
    const QString script = test::sqlite3Script(queryFor(*entry));
    int rows = 0;
    for (auto _ : state) {
        const test::Sqlite3Run run = test::runSqlite3(bench::benchDatabasePath(), script);
        if (!run.finished || run.exitCode != 0) {
            state.SkipWithError(run.errors.toStdString().c_str());
            return;
        }
        rows = int(run.lines.size());
    }
    state.counters["rows"] = rows;
}

std::string programName(const catalogue::Entry& e) { return std::string("List_Program/") + e.menuItem; }
std::string sqlite3Name(const catalogue::Entry& e) { return std::string("List_Sqlite3/") + e.menuItem; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QF_PROGRAM_DIR")) qputenv("QF_PROGRAM_DIR", QF_BENCH_PROGRAM_DIR);
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath())) return 1;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    settings().CurrentUserInitial = QStringLiteral("AAZ");
    setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); });

    for (const catalogue::Entry& entry : catalogue::entries()) {
        benchmark::RegisterBenchmark(programName(entry).c_str(), List_Program, &entry)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(sqlite3Name(entry).c_str(), List_Sqlite3, &entry)->Unit(benchmark::kMillisecond);
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.meanMicroseconds;
    std::printf("\n%-36s %12s %12s %7s\n", "entry", "program ms", "sqlite3 ms", "ratio");
    bool allWithin = true;
    std::string slowest;
    double slowestMs = -1;
    for (const catalogue::Entry& entry : catalogue::entries()) {
        if (!t.count(programName(entry)) || !t.count(sqlite3Name(entry))) continue;
        const double ours = t.at(programName(entry)) / 1000.0;
        const double theirs = t.at(sqlite3Name(entry)) / 1000.0;
        const double ratio = ours / theirs;
        const bool ok = ratio <= kLimit;
        allWithin = allWithin && ok;
        std::printf("%-36s %12.2f %12.2f %7.2f %s\n", entry.menuItem, ours, theirs, ratio, ok ? "" : "TOO SLOW");
        if (ours > slowestMs) {
            slowestMs = ours;
            slowest = entry.menuItem;
        }
    }
    if (!slowest.empty())
        std::printf("\nslowest entry: %s (%.2f ms); every ratio within %.0f: %s\n", slowest.c_str(), slowestMs,
                    kLimit, allWithin ? "yes" : "NO");
    return allWithin ? 0 : 2;
}
