// One responder run answering 100 INFO requests (Dovecot POP3 and an SMTP
// sink on loopback, the database work included) against Python's poplib and
// smtplib doing the same dialogue for the same 100 messages without any
// database work, side by side.
//   responder_bench [benchmark options]   (runs as root: it starts Dovecot)
#include <benchmark/benchmark.h>

#include "mail_bench_run.h"
#include "bench_window.h"

#include <QApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cstdio>
#include <memory>

#include "core/database/database_template.h"
#include "core/main_window_port.h"
#include "core/session/session_settings.h"
#include "mail/pop_client.h"
#include "mail_peers.h"
#include "platform/db/connection.h"
#include "platform/db/data_source.h"

namespace {

using namespace qf;

constexpr int kRequests = 100;
std::unique_ptr<test::PopServer> g_pop;
std::unique_ptr<test::SmtpSink> g_sink;

// 100 requests from the logs' contact, each for a log of its own.
void fillMailbox()
{
    for (int i = 0; i < kRequests; ++i)
        g_pop->put(QStringLiteral("%1.request").arg(i, 4, 10, QLatin1Char('0')),
                   QStringLiteral("Return-Path: <john.smith@example.com>\nFrom: John Smith <john.smith@example.com>\n"
                                  "Subject: INFO QF%1\n\nPlease tell me how it stands.\n")
                       .arg(10000 + i)
                       .toUtf8());
}

void makeDatabase(const QString& path)
{
    createSchemaDatabase(path);
    auto database = db::openDatabase(path, db::OpenMode::ReadWrite);
    database->exec(R"(INSERT INTO "Contact"("Contact id", "Customer id", "Contact Name", "Email")
                      VALUES ('CT00001', 'CU0001', 'JOHN SMITH', 'JOHN.SMITH@EXAMPLE.COM'))");
    SQLite::Statement insert(*database, R"(INSERT INTO "Faults"("FAULT REFERENCE NO", "ENGINEER", "STATUS",
                                           "CONTACT ID", "FAULT PROBLEM", "FAULT DESCRIPTION")
                                           VALUES (?, 'JB', 'O', 'CT00001', 'Slow', ''))");
    for (int i = 0; i < 5000; ++i) {
        insert.bind(1, "QF" + std::to_string(10000 + i));
        insert.exec();
        insert.reset();
    }
}

void RunResponder_Program(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("faults.mdb"));
    makeDatabase(database);
    bench::BenchWindow window;
    setMainWindow(&window);
    window.Data1().setDatabaseName(database);
    SessionSettings& s = settings();
    s.ResponderEnabled = kTrue;
    s.ResponderCommsTimeout = 1;
    s.ResponderLogFile = dir.filePath(QStringLiteral("QFERN.RLF"));
    s.ResponderPopHostname = QStringLiteral("127.0.0.1");
    s.ResponderPopPort = static_cast<std::int16_t>(g_pop->port());
    s.ResponderPopUsername = QString::fromLatin1(test::PopServer::kUser);
    s.ResponderPopPassword = QString::fromLatin1(test::PopServer::kPassword);
    s.ResponderSmtpHostname = QStringLiteral("127.0.0.1");
    s.ResponderSmtpPort = static_cast<std::int16_t>(g_sink->port());
    s.ResponderSmtpReturnAddress = QStringLiteral("support@quillfern.test");
    appState().DateFormat = QStringLiteral("dd/mm/yy");
    for (auto _ : state) {
        state.PauseTiming();
        g_sink->clear();
        fillMailbox();
        state.ResumeTiming();
        mail::RunResponder();
        state.PauseTiming();
        if (g_pop->count() != 0 || static_cast<int>(g_sink->received().size()) != kRequests)
            state.SkipWithError("the run did not answer every request");
        state.ResumeTiming();
    }
    setMainWindow(nullptr);
}

void RunResponder_Python(benchmark::State& state)
{
    const QString script = QStringLiteral(QF_BENCH_SOURCE_DIR "/poplib_run.py");
    for (auto _ : state) {
        g_sink->clear();
        fillMailbox();
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {script, QStringLiteral("127.0.0.1"), QString::number(g_pop->port()),
                      QString::fromLatin1(test::PopServer::kUser), QString::fromLatin1(test::PopServer::kPassword),
                      QString::number(g_sink->port()), QStringLiteral("support@quillfern.test")});
        if (!python.waitForFinished(300000) || python.exitCode() != 0) {
            state.SkipWithError("poplib run failed");
            break;
        }
        // The script times its dialogue itself, so Python's start-up is left out.
        state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
        if (g_pop->count() != 0) state.SkipWithError("the poplib run left messages");
    }
}

BENCHMARK(RunResponder_Program)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RunResponder_Python)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    prepareMailBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_pop = std::make_unique<test::PopServer>();
    g_sink = std::make_unique<test::SmtpSink>();
    if (!g_pop->started() || !g_sink->started()) {
        std::fprintf(stderr, "%s %s\n", g_pop->error().toLocal8Bit().constData(),
                     g_sink->error().toLocal8Bit().constData());
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_pop.reset();
    g_sink.reset();
    const bool ok = reportMailRatio(reporter, "100 requests", "RunResponder", "poplib+smtplib",
                                    "RunResponder_Program/iterations:3", "RunResponder_Python/iterations:3/manual_time");
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
