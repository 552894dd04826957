// One responder run answering 100 INFO requests (Dovecot POP3 and an SMTP
// sink on loopback, the database work included) against Python's poplib and
// smtplib doing the same dialogue for the same 100 messages without any
// database work, side by side.
//   responder_bench [benchmark options]   (runs as root: it starts Dovecot)
#include <benchmark/benchmark.h>

#include "bench_run.h"

#include <QApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cstdio>
#include <memory>

#include "core/database/database_template.h"
#include "core/log/main_window_port.h"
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

// A main window that only keeps what the run switches.
class BenchWindow final : public MainWindowPort {
public:
    void setStatusText(const QString&) override {}
    void setMenuEnabled(const QString& n, bool e) override { m_flags[n] = e; }
    void setMenuVisible(const QString&, bool) override {}
    bool isMenuEnabled(const QString& n) const override { return m_flags.value(n, true); }
    bool isMenuVisible(const QString&) const override { return true; }
    void setButtonEnabled(const QString& k, bool e) override { m_flags[k] = e; }
    bool isButtonEnabled(const QString& k) const override { return m_flags.value(k, true); }
    void setPanelVisible(const QString&, bool) override {}
    void setPanelEnabled(const QString&, bool) override {}
    void setPanelText(const QString&, const QString&) override {}
    void setPanelToolTip(const QString&, const QString&) override {}
    bool isPanelVisible(const QString&) const override { return true; }
    bool isPanelEnabled(const QString&) const override { return true; }
    QString panelText(const QString&) const override { return {}; }
    QString panelToolTip(const QString&) const override { return {}; }
    void setProgressValue(int) override {}
    void setProgressVisible(bool) override {}
    bool isProgressVisible() const override { return false; }
    int progressValue() const override { return 0; }
    void setBusyPointer(bool) override {}
    db::DataSource& Data1() override { return m_data1; }
    QWidget* window() override { return nullptr; }

private:
    QHash<QString, bool> m_flags;
    db::DataSource m_data1;
};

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
    BenchWindow window;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QF_SOURCE_DIR", QF_BENCH_SOURCE_ROOT);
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

    const auto& t = reporter.meanMicroseconds;
    bool ok = true;
    const std::string program = "RunResponder_Program/iterations:3";
    const std::string python = "RunResponder_Python/iterations:3/manual_time";
    if (t.count(program) && t.count(python)) {
        const double ratio = t.at(program) / t.at(python);
        ok = ratio <= 3.0;
        std::printf("\n%-16s RunResponder %10.1f ms   poplib+smtplib %10.1f ms   ratio %5.2f  (limit 3x) %s\n",
                    "100 requests", t.at(program) / 1000, t.at(python) / 1000, ratio, ok ? "ok" : "TOO SLOW");
    }
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
