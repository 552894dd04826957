// Creating a fault log over the full-size database: createFaultLog as the
// New Fault window runs it, and the same statements (last row, the record of
// the numbers given read and raised, insert, find by number, in one BEGIN
// IMMEDIATE transaction) written directly against SQLite, side by side. The
// full-size database has used every counter, so the benchmarks work on a
// copy whose last log is removed, with the record as before it was given;
// each created log is taken away again, with its record, outside the timing.
// The Open Fault window's find list and the load of one log are measured the
// same way, against the same reads on SQLite.
//   faults_bench [benchmark options]   (QF_BENCH_DATABASE overrides the cached file)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "bench_database.h"
#include "core/database/dates.h"
#include "core/database/problem_detail.h"
#include "core/database/schema.h"
#include "core/session/session_settings.h"
#include "faults/fault_creation.h"
#include "faults/frm_open_fault.h"
#include "platform/clock.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"
#include "platform/prompts.h"

namespace {

using namespace qf;

QString workingCopy() { return bench::benchDatabasePath() + QStringLiteral(".faults-bench"); }

std::string q(const char* name) { return db::quoteIdentifier(QString::fromUtf8(name)).toStdString(); }
std::string u(const QString& s) { return s.toStdString(); }

// Takes away the last log and the record of its number and FAULT ID, as if
// they had never been given.
const std::string kForgetLast =
    "DELETE FROM " + q(table::Faults) + " WHERE " + q(db::kRowOrderColumn) + " = (SELECT max(" +
    q(db::kRowOrderColumn) + ") FROM " + q(table::Faults) + "); UPDATE " + q(table::NumbersGiven) + " SET " +
    q(field::HighestGiven) + " = " + q(field::HighestGiven) + " - 1 WHERE " + q(field::NumberedField) + " IN ('" +
    field::FaultReferenceNo + "', '" + field::FaultId + "')";

// Takes away the log the timed part created, so every run creates the same one.
void removeCreatedLog(benchmark::State& state)
{
    state.PauseTiming();
    auto database = db::openDatabase(workingCopy(), db::OpenMode::ReadWrite);
    database->exec(kForgetLast);
    state.ResumeTiming();
}

// A box during a benchmark is a failure; nobody is there to answer it.
class BenchPrompts final : public Prompts {
public:
    BoxAnswer messageBox(const QString&, BoxButtons, BoxIcon, const QString&) override
    {
        failed = true;
        return BoxAnswer::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        failed = true;
        return std::nullopt;
    }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
    bool printerSetup(QPrinter&, const QString&) override { return false; }
    bool failed = false;
};

const QString kLast = bench::benchLogNumber(bench::kFaultCount - 1);

void CreateFaultLog_Program(benchmark::State& state)
{
    BenchPrompts prompts;
    setPrompts(&prompts);
    settings().DatabaseLocation = workingCopy();
    settings().CurrentUserInitial = QStringLiteral("AAZ");
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    for (auto _ : state) {
        db::DataSource data1;
        const auto created = createFaultLog(data1);
        if (!created || created->number != kLast || prompts.failed) state.SkipWithError("not created");
        benchmark::DoNotOptimize(data1.recordset().text(QStringLiteral("FAULT DESCRIPTION")));
        data1.close();
        removeCreatedLog(state);
    }
    setPrompts(nullptr);
}

struct DirectStatements {
    std::string last = "SELECT " + q(field::FaultId) + ", " + q(field::FaultReferenceNo) + " FROM " +
                       q(table::Faults) + " ORDER BY " + q(db::kRowOrderColumn) + " DESC LIMIT 1";
    std::string given = "SELECT " + q(field::NumberedField) + ", " + q(field::HighestGiven) + " FROM " +
                        q(table::NumbersGiven);
    std::string record = "UPDATE " + q(table::NumbersGiven) + " SET " + q(field::HighestGiven) + " = ? WHERE " +
                         q(field::NumberedField) + " = ?";
    std::string insert = "INSERT INTO " + q(table::Faults) + " (" + q(field::FaultId) + ", " +
                         q(field::FaultReferenceNo) + ", " + q(field::Engineer) + ", " + q(field::DateLogged) + ", " +
                         q(field::TimeLogged) + ", " + q(field::Status) + ", " + q(field::FaultDescription) +
                         ") VALUES (?, ?, ?, ?, ?, ?, ?)";
    std::string find = "SELECT * FROM " + q(table::Faults) + " WHERE " + q(field::FaultReferenceNo) +
                       " = ? ORDER BY " + q(db::kRowOrderColumn) + " LIMIT 1";
};

// The same work written directly: the number of the created log, or "" when
// the table was empty or the log was not found again.
QString createDirectly(const DirectStatements& sql)
{
    auto database = db::openDatabase(workingCopy(), db::OpenMode::ReadWrite);
    database->exec("BEGIN IMMEDIATE");
    SQLite::Statement last(*database, sql.last);
    if (!last.executeStep()) return {};
    int id = last.getColumn(0).getInt() + 1;
    const QString lastNumber = QString::fromStdString(last.getColumn(1).getString());
    last.reset();
    int counter = lastNumber.mid(2).toInt() + 1;
    SQLite::Statement given(*database, sql.given);
    while (given.executeStep()) {
        const std::string name = given.getColumn(0).getString();
        if (name == field::FaultReferenceNo) counter = std::max(counter, given.getColumn(1).getInt() + 1);
        if (name == field::FaultId) id = std::max(id, given.getColumn(1).getInt() + 1);
    }
    SQLite::Statement record(*database, sql.record);
    for (const auto& [name, value] : {std::pair{field::FaultReferenceNo, counter}, {field::FaultId, id}}) {
        record.bind(1, value);
        record.bind(2, name);
        record.exec();
        record.reset();
    }
    const QString number = lastNumber.left(2) + QString::number(counter);
    const QDateTime moment = now();
    SQLite::Statement insert(*database, sql.insert);
    insert.bind(1, id);
    insert.bind(2, u(number));
    insert.bind(3, "AAZ");
    insert.bind(4, u(isoDateTime(moment)));
    insert.bind(5, u(moment.time().toString(QStringLiteral("hh:mm"))));
    insert.bind(6, "O");
    insert.bind(7, u(ProblemDetailRow(moment, QStringLiteral("Opened by AAZ"))));
    insert.exec();
    database->exec("COMMIT");
    SQLite::Statement find(*database, sql.find);
    find.bind(1, u(number));
    if (!find.executeStep()) return {};
    benchmark::DoNotOptimize(QString::fromStdString(find.getColumn(field::FaultDescription).getString()));
    return number;
}

void CreateFaultLog_Sqlite(benchmark::State& state)
{
    const DirectStatements sql;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    for (auto _ : state) {
        if (createDirectly(sql) != kLast) state.SkipWithError("not created");
        removeCreatedLog(state);
    }
}

BENCHMARK(CreateFaultLog_Program)->Unit(benchmark::kMicrosecond);
BENCHMARK(CreateFaultLog_Sqlite)->Unit(benchmark::kMicrosecond);

// Opening a log in the Open Fault window: the find list of every log, and
// finding and loading one log into the six pages, each against the same
// reads written directly.
std::unique_ptr<frmOpenFault> pausedWindow(benchmark::State& state)
{
    state.PauseTiming();
    auto window = std::make_unique<frmOpenFault>();
    state.ResumeTiming();
    return window;
}

void destroyPaused(benchmark::State& state, std::unique_ptr<frmOpenFault>& window)
{
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
}

void openFaultSettings()
{
    settings().DatabaseLocation = bench::benchDatabasePath();
    settings().CurrentUserInitial = QStringLiteral("AAZ");
    settings().FaultAccessUnlimited = kTrue;
    settings().ContractChecking = kFalse;
    settings().CallChecking = kFalse;
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    appState().LogPrefix = QStringLiteral("QF");
}

void OpenFaultList_Program(benchmark::State& state)
{
    BenchPrompts prompts;
    setPrompts(&prompts);
    openFaultSettings();
    settings().FaultQuickFind = kTrue;
    for (auto _ : state) {
        auto window = pausedWindow(state);
        window->Form_Load();
        if (window->control<QComboBox>(QStringLiteral("FaultLogNumberList"))->count() != bench::kFaultCount)
            state.SkipWithError("list not filled");
        destroyPaused(state, window);
    }
    settings().FaultQuickFind = kFalse;
    setPrompts(nullptr);
}

void OpenFaultList_Sqlite(benchmark::State& state)
{
    const std::string sql = "SELECT " + q(field::FaultReferenceNo) + ", " + q(field::Engineer) + " FROM " +
                            q(table::Faults) + " ORDER BY " + q(db::kRowOrderColumn);
    for (auto _ : state) {
        auto database = db::openDatabase(bench::benchDatabasePath(), db::OpenMode::ReadOnly);
        SQLite::Statement rows(*database, sql);
        QStringList numbers;
        while (rows.executeStep()) numbers << QString::fromStdString(rows.getColumn(0).getString());
        if (numbers.size() != bench::kFaultCount) state.SkipWithError("list not read");
        benchmark::DoNotOptimize(numbers);
    }
}

const QString kOpenedLog = bench::benchLogNumber(bench::kFaultCount / 2);

void OpenFaultLoad_Program(benchmark::State& state)
{
    BenchPrompts prompts;
    setPrompts(&prompts);
    openFaultSettings();
    for (auto _ : state) {
        auto window = pausedWindow(state);
        window->Form_Load();
        window->AutoOpen(kOpenedLog);
        if (!window->loaded() || prompts.failed) state.SkipWithError("not loaded");
        destroyPaused(state, window);
    }
    setPrompts(nullptr);
}

// Every read the load makes: the log, its customer and contract level, the
// levels, the customer's contacts and the log's contact, and the three
// detail tables.
void OpenFaultLoad_Sqlite(benchmark::State& state)
{
    const auto where = [](const char* table, const char* field) {
        return "SELECT * FROM " + q(table) + " WHERE " + q(field) + " = ? COLLATE QF_NOCASE ORDER BY " +
               q(db::kRowOrderColumn);
    };
    const auto all = [](const char* table) {
        return "SELECT * FROM " + q(table) + " ORDER BY " + q(db::kRowOrderColumn);
    };
    const auto readAll = [](SQLite::Statement& s) {
        QStringList values;
        while (s.executeStep())
            for (int c = 0; c < s.getColumnCount(); ++c) values << QString::fromStdString(s.getColumn(c).getString());
        return values;
    };
    for (auto _ : state) {
        auto database = db::openDatabase(bench::benchDatabasePath(), db::OpenMode::ReadOnly);
        SQLite::Statement log(*database, where(table::Faults, field::FaultReferenceNo));
        log.bind(1, u(kOpenedLog));
        if (!log.executeStep()) state.SkipWithError("log not found");
        const std::string customerId = log.getColumn(field::FaultCustomerId).getString();
        const std::string contactId = log.getColumn(field::FaultContactId).getString();
        benchmark::DoNotOptimize(QString::fromStdString(log.getColumn(field::FaultDescription).getString()));
        log.reset();
        SQLite::Statement customer(*database, where(table::Customer, field::CustomerId));
        customer.bind(1, customerId);
        benchmark::DoNotOptimize(readAll(customer));
        SQLite::Statement level(*database, where(table::Contracts, field::ContractLevelCode));
        level.bind(1, "GLD");
        benchmark::DoNotOptimize(readAll(level));
        SQLite::Statement levels(*database, all(table::Contracts));
        benchmark::DoNotOptimize(readAll(levels));
        SQLite::Statement contacts(*database, where(table::Contact, field::CustomerId));
        contacts.bind(1, customerId);
        benchmark::DoNotOptimize(readAll(contacts));
        SQLite::Statement contact(*database, where(table::Contact, field::ContactId));
        contact.bind(1, contactId);
        benchmark::DoNotOptimize(readAll(contact));
        for (const char* table : {table::Software, table::OperatingSystem, table::Hardware}) {
            SQLite::Statement details(*database, all(table));
            benchmark::DoNotOptimize(readAll(details));
        }
    }
}

BENCHMARK(OpenFaultList_Program)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFaultList_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFaultLoad_Program)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenFaultLoad_Sqlite)->Unit(benchmark::kMicrosecond);

// The copy without its last log; false (with a message) when it cannot be made.
bool makeWorkingCopy()
{
    QFile::remove(workingCopy());
    if (!QFile::copy(bench::benchDatabasePath(), workingCopy())) {
        std::fprintf(stderr, "cannot copy the benchmark database\n");
        return false;
    }
    try {
        auto database = db::openDatabase(workingCopy(), db::OpenMode::ReadWrite);
        database->exec(kForgetLast);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the copy: %s\n", e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The Open Fault window is measured as it runs, without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!prepareBenchmarkRun(&argc, argv, bench::benchDatabasePath()) || !makeWorkingCopy()) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QFile::remove(workingCopy());

    bool ok = reportRatio(reporter, "new fault log", "CreateFaultLog", "CreateFaultLog_Program",
                          "CreateFaultLog_Sqlite", 3.0, "3x");
    ok = reportRatio(reporter, "find list", "OpenFaultList", "OpenFaultList_Program", "OpenFaultList_Sqlite", 3.0,
                     "3x") && ok;
    ok = reportRatio(reporter, "open one log", "OpenFaultLoad", "OpenFaultLoad_Program", "OpenFaultLoad_Sqlite",
                     3.0, "3x") && ok;
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
