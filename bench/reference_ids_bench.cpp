// The next customer identifier over the full-size database: NextReferenceId
// as the Add dialog runs it (last row and the record of the highest given,
// then the candidate looked up in the customers, the fault logs and the
// contacts, then the record raised, inside one BEGIN IMMEDIATE transaction),
// and the same statements written directly against SQLite, side by side.
// Nothing is kept; each transaction is rolled back.
//   reference_ids_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <cstdio>

#include "bench_database.h"
#include "core/database/identifiers.h"
#include "core/database/schema.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "refdata/reference_ids.h"

namespace {

using namespace qf;

QString workingCopy() { return bench::benchDatabasePath() + QStringLiteral(".reference-ids-bench"); }

std::string q(const char* name) { return db::quoteIdentifier(QString::fromUtf8(name)).toStdString(); }

const QString kNext = formatIdentifier(kCustomerIdForm, bench::kCustomerCount + 1);

void NextCustomerId_Program(benchmark::State& state)
{
    const ReferenceTable& customers = *findReferenceTable(u"Customer");
    for (auto _ : state) {
        db::DataSource source;
        source.setDatabaseName(workingCopy());
        source.beginTransaction();
        if (NextReferenceId(source, customers) != kNext) state.SkipWithError("wrong identifier");
        source.close();
    }
}

// The same lookups written directly: the last identifier and the record of
// the highest given, then whether the candidate stands in any of the three
// places, then the record raised.
void NextCustomerId_Sqlite(benchmark::State& state)
{
    const std::string last = "SELECT " + q(field::CustomerId) + " FROM " + q(table::Customer) + " ORDER BY " +
                             q(db::kRowOrderColumn) + " DESC LIMIT 1";
    const auto inUse = [](const char* table, const char* field) {
        return "SELECT 1 FROM " + q(table) + " WHERE " + q(field) + " = ? COLLATE " + db::kNoCaseCollation + " LIMIT 1";
    };
    const std::string uses[] = {inUse(table::Customer, field::CustomerId),
                                inUse(table::Faults, field::FaultCustomerId),
                                inUse(table::Contact, field::CustomerId)};
    const std::string given = "SELECT " + q(field::HighestGiven) + " FROM " + q(table::NumbersGiven) + " WHERE " +
                              q(field::NumberedField) + " = ?";
    const std::string record = "UPDATE " + q(table::NumbersGiven) + " SET " + q(field::HighestGiven) + " = ? WHERE " +
                               q(field::NumberedField) + " = ?";
    for (auto _ : state) {
        auto database = db::openDatabase(workingCopy(), db::OpenMode::ReadWrite);
        database->exec("BEGIN IMMEDIATE");
        SQLite::Statement lastId(*database, last);
        lastId.executeStep();
        int counter = QString::fromStdString(lastId.getColumn(0).getString()).mid(2).toInt() + 1;
        SQLite::Statement highest(*database, given);
        highest.bind(1, field::CustomerId);
        if (highest.executeStep()) counter = std::max(counter, highest.getColumn(0).getInt() + 1);
        const std::string candidate = formatIdentifier(kCustomerIdForm, counter).toStdString();
        for (const std::string& sql : uses) {
            SQLite::Statement use(*database, sql);
            use.bind(1, candidate);
            if (use.executeStep()) state.SkipWithError("candidate in use");
        }
        SQLite::Statement raise(*database, record);
        raise.bind(1, counter);
        raise.bind(2, field::CustomerId);
        raise.exec();
        if (candidate != kNext.toStdString()) state.SkipWithError("wrong identifier");
        database->exec("ROLLBACK");
    }
}

BENCHMARK(NextCustomerId_Program)->Unit(benchmark::kMicrosecond);
BENCHMARK(NextCustomerId_Sqlite)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath())) return 1;
    QFile::remove(workingCopy());
    if (!QFile::copy(bench::benchDatabasePath(), workingCopy())) {
        std::fprintf(stderr, "cannot copy the benchmark database\n");
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QFile::remove(workingCopy());

    const bool ok = reportRatio(reporter, "next identifier", "NextReferenceId", "NextCustomerId_Program",
                                "NextCustomerId_Sqlite", 3.0, "3x");
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
