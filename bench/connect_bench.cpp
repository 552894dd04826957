// The connection over the full-size database: ConnectDatabase as the main
// window runs it, and the same three reads (the schema version, the first
// fault log, the engineers) written directly against SQLite, side by side.
//   connect_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cstdio>
#include <map>

#include "bench_database.h"
#include "bench_window.h"
#include "core/database/connection.h"
#include "core/database/schema.h"
#include "core/main_window_port.h"
#include "core/session/session_settings.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

namespace {

using namespace qf;

// Times ConnectDatabase on the full-size file behind a BenchWindow. The settings it reads are set
// once before the loop: the database path, the user initials "AAZ" (the first engineer fill
// writes) and latest version 1.1.
void ConnectDatabase_Program(benchmark::State& state)
{
    bench::BenchWindow window;
    setMainWindow(&window);
    settings().DatabaseLocation = bench::benchDatabasePath();
    settings().CurrentUserInitial = QStringLiteral("AAZ");
    appState().LatestDatabaseVersion = 1.1;
    for (auto _ : state) {
        ConnectDatabase();
        // A pass counts only if it left the database connected, the log prefix equal to the bench
        // database's "QF" and the user initials set. Otherwise the benchmark is marked as failed.
        if (appState().DatabaseConnected != kTrue || appState().LogPrefix != QLatin1String(bench::kLogPrefix)
            || settings().CurrentUserInitial.isEmpty())
            state.SkipWithError("not connected");
        // Set back after each pass so the next pass's check cannot succeed on an earlier pass's
        // result.
        appState().DatabaseConnected = kFalse;
    }
    // Unregistered before the local window goes out of scope.
    setMainWindow(nullptr);
}

// Makes the same three reads directly against SQLite. Each pass opens the file, checks that the
// first version row is at least 1.1, takes the first fault's log number for its prefix and lists
// every engineer's initials.
void ConnectDatabase_Sqlite(benchmark::State& state)
{
    const QString path = bench::benchDatabasePath();
    const auto q = [](const char* name) { return db::quoteIdentifier(QString::fromUtf8(name)).toStdString(); };
    const std::string order = " ORDER BY " + q(db::kRowOrderColumn);
    const std::string versionSql = "SELECT " + q(field::Version) + " FROM " + q(table::DatabaseInfo) + order + " LIMIT 1";
    const std::string prefixSql = "SELECT " + q(field::FaultReferenceNo) + " FROM " + q(table::Faults) + order + " LIMIT 1";
    const std::string engineersSql = "SELECT " + q(field::EngineersInitials) + " FROM " + q(table::Engineers) + order;
    for (auto _ : state) {
        auto database = db::openDatabase(path, db::OpenMode::ReadWrite);
        SQLite::Statement version(*database, versionSql);
        if (!version.executeStep() || version.getColumn(0).getDouble() < 1.1) state.SkipWithError("version");
        SQLite::Statement first(*database, prefixSql);
        if (!first.executeStep()) state.SkipWithError("no fault");
        const QString number = QString::fromStdString(first.getColumn(0).getString());
        // A second character coded below 58, as the digits are, means a one-letter prefix;
        // otherwise the prefix is two letters. For example, "QF10000" has 'F' second and gives
        // "QF".
        QString prefix = number.at(1).unicode() < 58 ? number.left(1) : number.left(2);
        benchmark::DoNotOptimize(prefix);
        SQLite::Statement engineers(*database, engineersSql);
        QStringList list;
        while (engineers.executeStep()) list.append(QString::fromStdString(engineers.getColumn(0).getString()));
        // An empty entry is added after the engineers' initials as part of the work being timed.
        list.append(QString());
        benchmark::DoNotOptimize(list);
    }
}

// Both are reported in microseconds. SummaryReporter turns them into the mean times compared at
// the end.
BENCHMARK(ConnectDatabase_Program)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConnectDatabase_Sqlite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exits with 1 when the benchmark arguments are not recognised or the database cannot be made
    // ready.
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath())) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // About three times the direct reads at most; a tenth over still counts as about.
    const bool ok = reportRatio(reporter, "connection", "ConnectDatabase", "ConnectDatabase_Program",
                                "ConnectDatabase_Sqlite", 3.3, "about 3x");
    benchmark::Shutdown();
    // Exits with 3 when the program's connection costs more than 3.3 times the direct reads, and 0
    // otherwise.
    return ok ? 0 : 3;
}
