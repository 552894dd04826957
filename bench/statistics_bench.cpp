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
// The two sides run in turn, pair after pair, the one that goes first
// changing each pair, so that a load on the machine falls on both alike;
// each pair gives a ratio, and an entry's ratio is the median of its pairs'.
// A side is timed by this thread's processor time (the reads of the file
// included), which a busy machine does not stretch: a list read in a few
// milliseconds that waits for a processor in the middle would otherwise be
// charged many times its work, on one side or the other. The wall-clock
// ratio is printed beside it. A list read in a few milliseconds runs more
// pairs, enough to fill kEntryMs, so that the pairs another process upset
// stay few among them.
// Printed at the end as one table of ratios with the highest named.
//
// The limits: a first page within 1.5. The whole list within 2.0: a list
// reads every page by its rows' keys, never by position, so the program
// reads the list's table twice where the engine reads it once (its rows'
// keys in the list's order, then each page's rows by those keys). The
// second read costs about what the engine's one read does: on a table
// larger than the page cache its pages are read from the file again, and
// on any table each row is found by its key where the engine's read only
// steps to the next.
//   statistics_bench [--repetitions=N]   (the least pairs per entry and read, 15 without;
//                                         QF_BENCH_DATABASE overrides the cached file)
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include "bench_database.h"
#include "side_by_side.h"
#include "core/session/session_settings.h"
#include "platform/clock.h"
#include "platform/db/text_rules.h"
#include "statistics/statistics_catalogue.h"
#include "statistics/statistics_query.h"

namespace {

using namespace qf;

constexpr double kFirstPageLimit = 1.5;
constexpr double kWholeListLimit = 2.0;
// The rows a window reads when it opens: the list's first page.
constexpr int kPageRows = 100;
// The least time an entry's pairs take together, in reads of the slower side.
constexpr double kEntryMs = 500;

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

// The list as a window or an export reads it. Returns the number of rows.
int runOnProgram(const StatisticsQuery& query, Read read)
{
    StatisticsRows list(bench::benchDatabasePath());
    list.run(query);
    const int rows = list.count();
    if (read == Read::FirstPage) {
        for (int i = 0; i < std::min(rows, kPageRows); ++i) benchmark::DoNotOptimize(list.row(i).size());
    } else {
        list.forEachRow([](const QStringList& cells) { benchmark::DoNotOptimize(cells.size()); });
    }
    return rows;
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

struct Turn {
    double processorMs = 0;
    double wallMs = 0;
};

double threadProcessorMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Turn timeOf(const std::function<void()>& work)
{
    const double processorStart = threadProcessorMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return {threadProcessorMs() - processorStart, std::chrono::duration<double, std::milli>(end - start).count()};
}

const char* readName(Read read) { return read == Read::FirstPage ? "FirstPage" : "WholeList"; }
double limitOf(Read read) { return read == Read::FirstPage ? kFirstPageLimit : kWholeListLimit; }

struct Measure {
    double programMs = 0;  // medians of the turns
    double engineMs = 0;
    double ratio = 0;      // median of the pairs' ratios
    double wallRatio = 0;  // the same by the wall clock
    int rows = 0;
    int pairs = 0;
};

// One entry's list read both ways, at least leastPairs times in turn after
// one unmeasured pair that warms the caches and tells how many more pairs
// the entry needs.
Measure measure(const catalogue::Entry& entry, Read read, int leastPairs)
{
    const StatisticsQuery query = queryFor(entry);
    const QByteArray file = QFile::encodeName(bench::benchDatabasePath());
    const QByteArray sql = query.sql.toUtf8();
    const int textRows = read == Read::FirstPage ? kPageRows : INT32_MAX;
    int programRows = 0, engineRows = 0;
    const auto program = [&] { programRows = runOnProgram(query, read); };
    const auto engine = [&] { engineRows = runOnEngine(file, sql, query.values, textRows); };
    const double once = std::max(timeOf(program).processorMs, timeOf(engine).processorMs);
    const int pairs = std::max(leastPairs, std::min(int(kEntryMs / std::max(once, 0.01)), 501) | 1);
    if (programRows != engineRows)
        throw std::runtime_error("the program lists " + std::to_string(programRows) + " rows, the engine " +
                                 std::to_string(engineRows));

    std::vector<double> ours, theirs, ratios, wallRatios;
    for (int i = 0; i < pairs; ++i) {
        Turn p, e;
        if (i % 2 == 0) {
            p = timeOf(program);
            e = timeOf(engine);
        } else {
            e = timeOf(engine);
            p = timeOf(program);
        }
        ours.push_back(p.processorMs);
        theirs.push_back(e.processorMs);
        ratios.push_back(p.processorMs / e.processorMs);
        wallRatios.push_back(p.wallMs / e.wallMs);
    }
    return {bench::median(ours), bench::median(theirs), bench::median(ratios), bench::median(wallRatios),
            programRows, pairs};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<int> turns = bench::repetitionsArgument(argc, argv, 15, "statistics_bench");
    if (!turns) return 2;
    if (!bench::readyBenchDatabase(bench::benchDatabasePath())) return 1;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    settings().CurrentUserInitial = QStringLiteral("AAZ");
    const Seam<ClockSource>::Override clock(clockSeam(),
                                            [] { return QDateTime(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC); });

    bool allWithin = true;
    for (const Read read : {Read::FirstPage, Read::WholeList}) {
        std::printf("\n%-9s %-34s %7s %6s %11s %11s %7s %7s   (processor time, limit %.1f)\n", readName(read),
                    "entry", "rows", "pairs", "program ms", "engine ms", "ratio", "wall", limitOf(read));
        std::string highest;
        double highestRatio = -1;
        for (const catalogue::Entry& entry : catalogue::entries()) {
            Measure m;
            try {
                m = measure(entry, read, *turns);
            } catch (const std::exception& e) {
                std::printf("%-9s %-34s failed: %s\n", "", entry.menuItem, e.what());
                allWithin = false;
                continue;
            }
            const bool ok = m.ratio <= limitOf(read);
            allWithin = allWithin && ok;
            std::printf("%-9s %-34s %7d %6d %11.2f %11.2f %7.2f %7.2f %s\n", "", entry.menuItem, m.rows, m.pairs,
                        m.programMs, m.engineMs, m.ratio, m.wallRatio, ok ? "" : "TOO SLOW");
            std::fflush(stdout);
            if (m.ratio > highestRatio) {
                highestRatio = m.ratio;
                highest = entry.menuItem;
            }
        }
        if (!highest.empty()) std::printf("%-9s highest ratio: %s (%.2f)\n", "", highest.c_str(), highestRatio);
    }
    std::printf("\nevery ratio within its limit (first page %.1f, whole list %.1f): %s\n", kFirstPageLimit,
                kWholeListLimit, allWithin ? "yes" : "NO");
    return allWithin ? 0 : 2;
}
