// The SMTP sender on loopback: 100 sends of a responder reply to a real SMTP
// sink (aiosmtpd), against Python's smtplib sending the same 100 messages to
// the same sink, side by side.
//   mail_bench [benchmark options]
#include <benchmark/benchmark.h>

#include "mail_bench_run.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "core/session/session_settings.h"
#include "mail/smtp_client.h"
#include "mail_peers.h"

namespace {

using namespace qf;

// Both sides send this many messages per timed iteration: the program's loop counts to it and the
// Python script gets it as its count argument.
constexpr int kMessages = 100;
// Made in main before any benchmark runs and reset after they finish; both benchmarks read its
// port and clear what it received.
std::unique_ptr<test::SmtpSink> g_sink;

// A reply of the usual size: a request line, an INFO block and the footer.
QString replyBody()
{
    QStringList lines{QStringLiteral("Your request was - 'INFO QF10042'"), QString(),
                      QStringLiteral("Fault Log Number : QF10042"), QString(37, QLatin1Char('_')), QString()};
    lines << QStringLiteral("Status : Outstanding") << QStringLiteral("Date Logged : 2026-12-01 09:14:00")
          << QStringLiteral("Date Closed : ") << QString() << QStringLiteral("Owned by Engineer : ABC")
          << QStringLiteral("Problem Description : Printer on the second floor drops every other job")
          << QStringLiteral("Product Name : PRINT SERVER") << QStringLiteral("Product Version : 4.2");
    lines << QString(37, QLatin1Char('_')) << QString() << QStringLiteral("Quillfern Auto Responder") << QString()
          << QStringLiteral("Commands") << QString(27, QLatin1Char('-')) << QStringLiteral("INFO <lognumber>")
          << QStringLiteral("OPEN <lognumber>") << QStringLiteral("CLOSE <lognumber>")
          << QStringLiteral("REMIND <lognumber>") << QString() << QStringLiteral("Quillfern");
    // Joined with CR LF, the line end SMTP expects, so the program and the script send the same
    // body bytes.
    return lines.join(QStringLiteral("\r\n"));
}

void SendMail_Program(benchmark::State& state)
{
    SessionSettings& s = settings();
    // The responder's sender is pointed at the loopback sink, with a one-unit comms timeout.
    s.ResponderSmtpHostname = QStringLiteral("127.0.0.1");
    s.ResponderSmtpPort = static_cast<std::int16_t>(g_sink->port());
    s.ResponderSmtpReturnAddress = QStringLiteral("support@quillfern.test");
    s.ResponderCommsTimeout = 1;
    const QString body = replyBody();
    // Loaded once, outside the timed loop, so only the sends are measured; Unload at the end pairs
    // with this call.
    frmSmtpClient& client = frmSmtpClient::Load();
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            if (!client.SendMail(QStringLiteral("Email Responder"), QStringLiteral("Fault Request"),
                                 QStringLiteral("contact@example.com"), body, mail::MailKind::Reply))
                state.SkipWithError("a send failed");
        }
        // Emptying the sink is kept out of the timing, and stops its store of received messages
        // from growing across iterations.
        state.PauseTiming();
        g_sink->clear();
        state.ResumeTiming();
    }
    frmSmtpClient::Unload();
}

void SendMail_Smtplib(benchmark::State& state)
{
    // The body goes to a file in a temporary folder that is removed when dir leaves scope, after
    // the loop.
    QTemporaryDir dir;
    const QString bodyFile = dir.filePath(QStringLiteral("body.txt"));
    QFile f(bodyFile);
    if (!f.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no body file");
        return;
    }
    f.write(replyBody().toUtf8());
    f.close();
    const QString script = QStringLiteral(QF_BENCH_SOURCE_DIR "/smtplib_sends.py");
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {script, QStringLiteral("127.0.0.1"), QString::number(g_sink->port()), QString::number(kMessages),
                      QStringLiteral("support@quillfern.test"), QStringLiteral("contact@example.com"), bodyFile});
        // Waits up to 120 seconds; a timeout or a non-zero exit ends the loop rather than timing a
        // failed run.
        if (!python.waitForFinished(120000) || python.exitCode() != 0) {
            state.SkipWithError("smtplib run failed");
            break;
        }
        // The script times its sends itself, so Python's start-up is left out.
        state.SetIterationTime(python.readAllStandardOutput().trimmed().toDouble());
        // Not paused here: with manual time only the value set above counts.
        g_sink->clear();
    }
}

// The fixed five iterations put "/iterations:5" into each benchmark's name, which main must match
// exactly.
BENCHMARK(SendMail_Program)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SendMail_Smtplib)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    prepareMailBenchmark();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_sink = std::make_unique<test::SmtpSink>();
    // Without a running sink no send can succeed, so the run stops with the sink's own error and
    // exit code 1.
    if (!g_sink->started()) {
        std::fprintf(stderr, "%s\n", g_sink->error().toLocal8Bit().constData());
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_sink.reset();
    // The names carry the suffixes that Iterations and UseManualTime add; a failed comparison
    // gives exit code 3.
    const bool ok = reportMailRatio(reporter, "100 sends", "SendMail", "smtplib", "SendMail_Program/iterations:5",
                                    "SendMail_Smtplib/iterations:5/manual_time");
    benchmark::Shutdown();
    return ok ? 0 : 3;
}
