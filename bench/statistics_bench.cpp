// Every Statistics menu entry over the full-size database, the list as the
// program makes it against the engine's C interface in this same process
// running the entry's own query with the same bound values and turning
// every cell it reads into text, both sides opening the database and
// registering the text rules first:
//   FirstPage  what a window shows when it opens: the number of rows and
//              the first page of them (the program takes the keys of every
//              row and reads the page by them; the engine steps through
//              every row and turns the first page's cells into text);
//   WholeList  what an export reads: every row's cells.
// Printed at the end as one table of ratios, each to stay within 1.5, with
// the slowest entry named.
//   statistics_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "bench_database.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/db/text_rules.h"
#include "statistics/statistics_catalogue.h"
#include "statistics/statistics_query.h"

namespace {

using namespace qf;

constexpr double kLimit = 1.5;
// The rows a window reads when it opens: the list's first page.
constexpr int kPageRows = 100;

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

enum class Read { FirstPage, WholeList };

void List_Program(benchmark::State& state, const catalogue::Entry* entry, Read read)
{
    const StatisticsQuery query = queryFor(*entry);
    int rows = 0;
    for (auto _ : state) {
        StatisticsRows list(bench::benchDatabasePath());
        list.run(query);
        rows = list.count();
        if (read == Read::FirstPage) {
            for (int i = 0; i < std::min(rows, kPageRows); ++i) benchmark::DoNotOptimize(list.row(i).size());
        } else {
            list.forEachRow([](const QStringList& cells) { benchmark::DoNotOptimize(cells.size()); });
        }
    }
    state.counters["rows"] = rows;
}

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid()) {
        sqlite3_bind_null(statement, index);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        sqlite3_bind_int64(statement, index, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
        sqlite3_bind_double(statement, index, value.toDouble());
    } else {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

// The entry's query through the engine alone: every row stepped, the cells
// of the rows read turned into text. Returns the number of rows.
int runOnEngine(const QByteArray& file, const QByteArray& sql, const QVector<QVariant>& values, int textRows)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        db::registerTextRules(db) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the database");
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    for (int i = 0; i < values.size(); ++i) bindValue(statement, i + 1, values[i]);
    const int columns = sqlite3_column_count(statement);
    int rows = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (rows++ < textRows) {
            for (int c = 0; c < columns; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
                bytes += std::size_t(sqlite3_column_bytes(statement, c));
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void List_Engine(benchmark::State& state, const catalogue::Entry* entry, Read read)
{
    const StatisticsQuery query = queryFor(*entry);
    const QByteArray file = QFile::encodeName(bench::benchDatabasePath());
    const QByteArray sql = query.sql.toUtf8();
    int rows = 0;
    try {
        for (auto _ : state) rows = runOnEngine(file, sql, query.values, read == Read::FirstPage ? kPageRows : INT32_MAX);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["rows"] = rows;
}

const char* readName(Read read) { return read == Read::FirstPage ? "FirstPage" : "WholeList"; }
std::string programName(const catalogue::Entry& e, Read read)
{
    return std::string("Program/") + readName(read) + "/" + e.menuItem;
}
std::string engineName(const catalogue::Entry& e, Read read)
{
    return std::string("Engine/") + readName(read) + "/" + e.menuItem;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath())) return 1;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    settings().CurrentUserInitial = QStringLiteral("AAZ");
    setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); });

    const Read reads[] = {Read::FirstPage, Read::WholeList};
    for (const Read read : reads) {
        for (const catalogue::Entry& entry : catalogue::entries()) {
            benchmark::RegisterBenchmark(programName(entry, read).c_str(), List_Program, &entry, read)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(engineName(entry, read).c_str(), List_Engine, &entry, read)
                ->Unit(benchmark::kMillisecond);
        }
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.meanMicroseconds;
    bool allWithin = true;
    for (const Read read : reads) {
        std::printf("\n%-9s %-34s %11s %11s %7s\n", readName(read), "entry", "program ms", "engine ms", "ratio");
        std::string slowest;
        double slowestRatio = -1;
        for (const catalogue::Entry& entry : catalogue::entries()) {
            if (!t.count(programName(entry, read)) || !t.count(engineName(entry, read))) continue;
            const double ours = t.at(programName(entry, read)) / 1000.0;
            const double theirs = t.at(engineName(entry, read)) / 1000.0;
            const double ratio = ours / theirs;
            const bool ok = ratio <= kLimit;
            allWithin = allWithin && ok;
            std::printf("%-9s %-34s %11.2f %11.2f %7.2f %s\n", "", entry.menuItem, ours, theirs, ratio,
                        ok ? "" : "TOO SLOW");
            if (ratio > slowestRatio) {
                slowestRatio = ratio;
                slowest = entry.menuItem;
            }
        }
        if (!slowest.empty())
            std::printf("%-9s highest ratio: %s (%.2f)\n", "", slowest.c_str(), slowestRatio);
    }
    std::printf("\nevery ratio within %.1f: %s\n", kLimit, allWithin ? "yes" : "NO");
    return allWithin ? 0 : 2;
}
