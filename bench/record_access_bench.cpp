// Record access over the full-size database: a fault lookup by log number
// and the last fault log, through DataSource and written directly against
// SQLite, printed side by side.
//   record_access_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "bench_database.h"
#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

namespace {

// Passes a schema name through the database layer's quoteIdentifier, so the SQL written here
// quotes table and column names with the same function DataSource's side relies on.
std::string quoteIdentifier(const char* name)
{
    return qf::db::quoteIdentifier(QString::fromUtf8(name)).toStdString();
}

using namespace qf;

// Log numbers to look up, typed in lower case, spread over the whole table.
const std::vector<QString>& wantedNumbers()
{
    // The list is built once, on the first call. The generator is seeded with 7, so every run and
    // every benchmark looks up the same 256 logs in the same order. Each index is taken modulo
    // kFaultCount, so it always names a row that exists.
    static const std::vector<QString> numbers = [] {
        std::mt19937 random(7);
        std::vector<QString> list;
        for (int i = 0; i < 256; ++i)
            list.push_back(bench::benchLogNumber(static_cast<int>(random() % bench::kFaultCount)).toLower());
        return list;
    }();
    return numbers;
}

// Converted once here, so the timed loops do not build these QStrings on every iteration.
const QString kFaultProblem = QLatin1String(field::FaultProblem);
const QString kLogNumberField = QLatin1String(field::FaultReferenceNo);

// One whole operation as a window does it: bind, open afresh, find, read, close.
void FindFirst_DataSource(benchmark::State& state)
{
    // The path is fetched outside the loop, so only opening, finding and reading are timed.
    const QString path = bench::benchDatabasePath();
    std::size_t i = 0;
    for (auto _ : state) {
        // A fresh DataSource is made on each iteration, so the cost of opening counts in every
        // measurement.
        db::DataSource source;
        source.setDatabaseName(path);
        source.setRecordSource(QLatin1String(table::Faults));
        db::Recordset& rows = source.Refresh();
        // i++ modulo the list size cycles through the 256 numbers. The 257th iteration starts
        // again with the first number.
        rows.FindFirst({{kLogNumberField, wantedNumbers()[i++ % wantedNumbers().size()]}});
        // Marks the benchmark as errored, so a failed lookup is not reported as a normal time.
        if (rows.NoMatch()) state.SkipWithError("not found");
        benchmark::DoNotOptimize(rows.text(kFaultProblem));
        // Closing inside the loop makes the next iteration open the database again.
        source.close();
    }
}

void FindFirst_Sqlite(benchmark::State& state)
{
    const QString path = bench::benchDatabasePath();
    // ORDER BY the row-order column with LIMIT 1 returns the first matching row in row order, the
    // row the FindFirst side is compared against.
    const std::string sql = "SELECT * FROM " + quoteIdentifier(table::Faults) + " WHERE " +
                            quoteIdentifier(field::FaultReferenceNo) + " = ? ORDER BY " +
                            quoteIdentifier(db::kRowOrderColumn) + " LIMIT 1";
    std::size_t i = 0;
    for (auto _ : state) {
        // Opened and prepared inside the loop, to match the fresh DataSource on the other side.
        auto database = db::openDatabase(path, db::OpenMode::ReadWrite);
        SQLite::Statement find(*database, sql);
        find.bind(1, wantedNumbers()[i++ % wantedNumbers().size()].toStdString());
        if (!find.executeStep()) state.SkipWithError("not found");
        // The column is converted to a QString, so both sides pay a comparable conversion of the
        // result.
        benchmark::DoNotOptimize(QString::fromStdString(find.getColumn(field::FaultProblem).getString()));
    }
}

// The lookup alone, on a record set and a connection already open.
void FindFirstOnOpenSet_DataSource(benchmark::State& state)
{
    // Setup happens before the timed loop, so only FindFirst and the read are measured.
    db::DataSource source;
    source.setDatabaseName(bench::benchDatabasePath());
    source.setRecordSource(QLatin1String(table::Faults));
    db::Recordset& rows = source.Refresh();
    std::size_t i = 0;
    for (auto _ : state) {
        rows.FindFirst({{kLogNumberField, wantedNumbers()[i++ % wantedNumbers().size()]}});
        if (rows.NoMatch()) state.SkipWithError("not found");
        benchmark::DoNotOptimize(rows.text(kFaultProblem));
    }
    source.close();
}

void FindFirstOnOpenSet_Sqlite(benchmark::State& state)
{
    // One connection is opened for the whole benchmark. The statement is still prepared on each
    // iteration.
    auto database = db::openDatabase(bench::benchDatabasePath(), db::OpenMode::ReadWrite);
    const std::string sql = "SELECT * FROM " + quoteIdentifier(table::Faults) + " WHERE " +
                            quoteIdentifier(field::FaultReferenceNo) + " = ? ORDER BY " +
                            quoteIdentifier(db::kRowOrderColumn) + " LIMIT 1";
    std::size_t i = 0;
    for (auto _ : state) {
        SQLite::Statement find(*database, sql);
        find.bind(1, wantedNumbers()[i++ % wantedNumbers().size()].toStdString());
        if (!find.executeStep()) state.SkipWithError("not found");
        benchmark::DoNotOptimize(QString::fromStdString(find.getColumn(field::FaultProblem).getString()));
    }
}

// A fresh DataSource per iteration, as in FindFirst_DataSource, so opening the database is part of
// the MoveLast cost.
void MoveLast_DataSource(benchmark::State& state)
{
    const QString path = bench::benchDatabasePath();
    for (auto _ : state) {
        db::DataSource source;
        source.setDatabaseName(path);
        source.setRecordSource(QLatin1String(table::Faults));
        db::Recordset& rows = source.Refresh();
        rows.MoveLast();
        // The check runs inside the timed loop. It expects the last row to carry the number
        // generated for index kFaultCount - 1.
        if (rows.text(kLogNumberField) != bench::benchLogNumber(bench::kFaultCount - 1))
            state.SkipWithError("wrong last row");
        source.close();
    }
}

void MoveLast_Sqlite(benchmark::State& state)
{
    const QString path = bench::benchDatabasePath();
    // DESC LIMIT 1 lets SQLite return only the last row in row order, not walk the whole table.
    const std::string sql = "SELECT * FROM " + quoteIdentifier(table::Faults) + " ORDER BY " +
                            quoteIdentifier(db::kRowOrderColumn) + " DESC LIMIT 1";
    for (auto _ : state) {
        auto database = db::openDatabase(path, db::OpenMode::ReadWrite);
        SQLite::Statement last(*database, sql);
        if (!last.executeStep()) state.SkipWithError("empty");
        benchmark::DoNotOptimize(QString::fromStdString(last.getColumn(field::FaultReferenceNo).getString()));
    }
}

// What reading every fault log costs, for comparison with MoveLast.
void EveryRow_Sqlite(benchmark::State& state)
{
    const QString path = bench::benchDatabasePath();
    // No LIMIT here: every row is read, to give the full-scan cost that MoveLast is compared with.
    const std::string sql = "SELECT * FROM " + quoteIdentifier(table::Faults) + " ORDER BY " +
                            quoteIdentifier(db::kRowOrderColumn);
    for (auto _ : state) {
        auto database = db::openDatabase(path, db::OpenMode::ReadWrite);
        SQLite::Statement all(*database, sql);
        int count = 0;
        while (all.executeStep()) {
            benchmark::DoNotOptimize(all.getColumn(field::FaultDescription).getText());
            ++count;
        }
        // A short or long count marks the run errored, so a partial read is not reported as a
        // valid time.
        if (count != bench::kFaultCount) state.SkipWithError("wrong row count");
    }
}

// Microsecond units. main looks these results up by the function names given here.
BENCHMARK(FindFirst_DataSource)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindFirst_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindFirstOnOpenSet_DataSource)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindFirstOnOpenSet_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveLast_DataSource)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveLast_Sqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(EveryRow_Sqlite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // On a false return the program exits with 1, and no benchmark runs.
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath())) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto& t = reporter.meanMicroseconds;
    // Returns true when either benchmark is missing from the results, so a filtered run does not
    // fail. For example, 30 us against 12 us gives a ratio of 2.5, within a limit of 3.
    const auto pair = [&](const char* what, const std::string& ours, const std::string& direct, double limit) {
        if (!t.count(ours) || !t.count(direct)) return true;
        const double ratio = t.at(ours) / t.at(direct);
        const bool ok = ratio <= limit;
        std::printf("%-22s DataSource %10.1f us   SQLite %10.1f us   ratio %5.2f  (limit %.0fx) %s\n", what,
                    t.at(ours), t.at(direct), ratio, limit, ok ? "ok" : "TOO SLOW");
        return ok;
    };
    std::printf("\n");
    bool ok = pair("FindFirst log number", "FindFirst_DataSource", "FindFirst_Sqlite", 3.0);
    // pair is evaluated before && ok, so every line still prints after an earlier failure.
    ok = pair("FindFirst on open set", "FindFirstOnOpenSet_DataSource", "FindFirstOnOpenSet_Sqlite", 3.0) && ok;
    ok = pair("MoveLast on Faults", "MoveLast_DataSource", "MoveLast_Sqlite", 3.0) && ok;
    // Information only. This comparison does not affect the exit code.
    if (t.count("MoveLast_DataSource") && t.count("EveryRow_Sqlite"))
        std::printf("%-22s MoveLast %.1f us vs reading every row %.1f us (%.0fx less)\n", "last row",
                    t.at("MoveLast_DataSource"), t.at("EveryRow_Sqlite"),
                    t.at("EveryRow_Sqlite") / t.at("MoveLast_DataSource"));
    benchmark::Shutdown();
    // Exit 3 means a ratio was over its limit, kept apart from 1 for a failed setup.
    return ok ? 0 : 3;
}
