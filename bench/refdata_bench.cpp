// The administration grid over the full-size database: opening the Faults
// grid and moving to its last row, and sorting it on DATE LOGGED (the first
// page shown), against the same reads written directly on SQLite, printed as
// ratios.
//   refdata_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QCoreApplication>
#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "bench_database.h"
#include "core/database/dates.h"
#include "core/database/schema.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "refdata/admin_rows.h"

namespace {

using namespace qf;

// Rows a grid page holds, as the program reads them.
constexpr int kPage = 100;

// Uses the same quoting function as the database layer, so these hand-written statements name
// columns the way the program's own queries do.
std::string q(const char* name) { return db::quoteIdentifier(QString::fromUtf8(name)).toStdString(); }

// Lists the row-order column first, then each Faults field in schema order. Result column 0 is
// therefore the row-order column, not the first field.
std::string selectList()
{
    std::string list = q(db::kRowOrderColumn);
    for (const FieldDef& f : findTable(QString::fromLatin1(table::Faults))->fields) list += ", " + q(f.name);
    return list;
}

// Gives the field's index in the schema list, without the row-order column that selectList puts in
// front. Returns -1 when the field is absent.
int dateLoggedColumn()
{
    const auto& fields = findTable(QString::fromLatin1(table::Faults))->fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (qstrcmp(fields[i].name, field::DateLogged) == 0) return int(i);
    return -1;
}

void OpenFaultsAtLastRow_Program(benchmark::State& state)
{
    // A new AdminRows opens the table on each iteration, so the open is timed every time.
    for (auto _ : state) {
        AdminRows rows;
        rows.open(bench::benchDatabasePath(), QString::fromLatin1(table::Faults));
        // Reads the last row by index count() - 1. A null row or a count other than kFaultCount
        // marks the run errored.
        const AdminRows::Row* last = rows.row(rows.count() - 1);
        if (!last || rows.count() != bench::kFaultCount) state.SkipWithError("wrong rows");
        benchmark::DoNotOptimize(last);
    }
}

// Count, then the page holding the last row, each value read as text.
void OpenFaultsAtLastRow_Sqlite(benchmark::State& state)
{
    const std::string page = "SELECT " + selectList() + " FROM " + q(table::Faults) + " ORDER BY " +
                             q(db::kRowOrderColumn) + " LIMIT ? OFFSET ?";
    for (auto _ : state) {
        auto database = db::openDatabase(bench::benchDatabasePath(), db::OpenMode::ReadWrite);
        SQLite::Statement counting(*database, "SELECT count(*) FROM " + q(table::Faults));
        counting.executeStep();
        const int count = counting.getColumn(0).getInt();
        SQLite::Statement rows(*database, page);
        rows.bind(1, kPage);
        // Finds the start of the page holding the last row. With 2,500 rows, (2499 / 100) * 100
        // gives 2400, so the page holds 100 rows. With 2,501 rows it gives 2500, a page of one
        // row.
        rows.bind(2, (count - 1) / kPage * kPage);
        int read = 0;
        while (rows.executeStep()) {
            // Reads each column as text, matching the grid's reading of every value.
            for (int c = 0; c < rows.getColumnCount(); ++c) benchmark::DoNotOptimize(rows.getColumn(c).getText());
            ++read;
        }
        if (count != bench::kFaultCount || read == 0) state.SkipWithError("wrong rows");
    }
}

void SortFaultsByDateLogged_Program(benchmark::State& state)
{
    // The table is opened once before the loop, so only sorting and reading the first row are
    // timed.
    AdminRows rows;
    rows.open(bench::benchDatabasePath(), QString::fromLatin1(table::Faults));
    const int column = dateLoggedColumn();
    bool descending = false;
    for (auto _ : state) {
        rows.sortBy(column, descending);
        // The direction alternates, so consecutive iterations ask for opposite orders.
        descending = !descending;
        benchmark::DoNotOptimize(rows.row(0));
    }
}

void SortFaultsByDateLogged_Sqlite(benchmark::State& state)
{
    auto database = db::openDatabase(bench::benchDatabasePath(), db::OpenMode::ReadWrite);
    const std::string base = "SELECT " + selectList() + " FROM " + q(table::Faults) + " ORDER BY " +
                             q(field::DateLogged);
    bool descending = false;
    for (auto _ : state) {
        // The row-order column breaks ties between equal dates. The statement is rebuilt on each
        // iteration because the direction is part of its text.
        SQLite::Statement rows(*database, base + (descending ? " DESC, " : ", ") + q(db::kRowOrderColumn) +
                                              " LIMIT " + std::to_string(kPage));
        descending = !descending;
        while (rows.executeStep())
            for (int c = 0; c < rows.getColumnCount(); ++c) benchmark::DoNotOptimize(rows.getColumn(c).getText());
    }
}

// Millisecond units. reportRatio looks these results up by name.
BENCHMARK(OpenFaultsAtLastRow_Program)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFaultsAtLastRow_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(SortFaultsByDateLogged_Program)->Unit(benchmark::kMillisecond);
BENCHMARK(SortFaultsByDateLogged_Sqlite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The application object is created before the benchmark arguments are prepared.
    QCoreApplication app(argc, argv);
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath())) return 1;
    // The day-first date format is set before any benchmark runs, so every grid run uses the same
    // format.
    appState().DateFormat = QString::fromLatin1(kDayFirstDateFormat);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both ratios are checked against 3.0. Writing reportRatio before && ok makes the second line
    // print even after the first fails.
    bool ok = reportRatio(reporter, "open at last row", "grid", "OpenFaultsAtLastRow_Program",
                          "OpenFaultsAtLastRow_Sqlite", 3.0, "3x");
    ok = reportRatio(reporter, "sort DATE LOGGED", "grid", "SortFaultsByDateLogged_Program",
                     "SortFaultsByDateLogged_Sqlite", 3.0, "3x") && ok;
    benchmark::Shutdown();
    // Exit 3 signals that a ratio was over its limit.
    return ok ? 0 : 3;
}
