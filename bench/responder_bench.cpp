// The responder as users run it. The program's own main window, started from
// a session file by the shell's start-up (the shipped settings: debug log on,
// status bar with its messages; the responder log beside the program) and
// connected to a copy of the full-size database, answers a burst of 300
// requests when Responder > Download Mail Requests is chosen: a quarter each
// of INFO, CLOSE (of an open log), OPEN (of a closed one) and REMIND, in
// turn, from the logs' own contacts, through Dovecot POP3 and an SMTP sink
// on loopback. Against it a plain Python loop (responder_loop.py: poplib,
// smtplib, sqlite3 with the qfsqlite extension) does the same work on the
// same database, peers and log files. The two run in turn, the database put
// back and the mailbox filled before each run, so that the load of the
// machine falls on both alike; the medians of their times per request are
// compared.
//   responder_bench [--repetitions=N]   (runs as root: it starts Dovecot)
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "bench_database.h"
#include "side_by_side.h"
#include "core/main_window_port.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"
#include "mail_bench_run.h"
#include "mail_peers.h"
#include "platform/db/connection.h"
#include "platform/program_files.h"
#include "platform/prompts.h"
#include "platform/secret_store.h"
#include "shell/main_form.h"
#include "shell/start_up.h"
#include "subsystems.h"

namespace {

using namespace qf;

constexpr double kLimit = 1.5;
constexpr int kPerCommand = 75; // requests of each command in a burst
constexpr int kRequests = 4 * kPerCommand;
const QString kReturnAddress = QStringLiteral("support@quillfern.test");
const QString kEngineer = QStringLiteral("AAZ");

// A box during the benchmark is a failure: nobody is there to answer it.
class BenchPrompts final : public Prompts {
public:
    BoxAnswer messageBox(const QString& text, BoxButtons, BoxIcon, const QString&) override
    {
        if (firstBox.isEmpty()) firstBox = text;
        return BoxAnswer::Ok;
    }
    std::optional<QString> inputBox(const QString& text, const QString&, const QString&) override
    {
        if (firstBox.isEmpty()) firstBox = text;
        return std::nullopt;
    }
    std::optional<QString> openFileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(const FileDialogRequest&) override { return std::nullopt; }
    bool printerSetup(QPrinter&, const QString&) override { return false; }
    QString firstBox;
};

struct Request {
    const char* command;
    QString logNumber;
    QString email; // the log's contact's, as the database holds it
    const char* outcome; // a text the reply holds when the request was carried out
};

// The burst: INFO, CLOSE, OPEN and REMIND in turn, each on logs of its own
// spread over the whole table. In the full-size database every tenth log is
// open and the logs between are closed or awaiting a patch, so each CLOSE
// and each OPEN changes its log.
std::vector<Request> chooseRequests(const QString& database)
{
    struct Kind {
        const char* command;
        int offset;
        const char* outcome;
    };
    const Kind kinds[] = {{"INFO", 5, "Product Name : "},
                          {"CLOSE", 0, "This fault log has now been closed."},
                          {"OPEN", 3, "This fault log has now been re-opened."},
                          {"REMIND", 7, "has been given a reminder"}};
    auto db = db::openDatabase(database, db::OpenMode::ReadOnly);
    SQLite::Statement email(*db, R"(SELECT "Email" FROM "Contact" WHERE "Contact id" =
                                    (SELECT "CONTACT ID" FROM "Faults" WHERE "FAULT REFERENCE NO" = ?))");
    std::vector<Request> requests;
    const int spacing = bench::kFaultCount / kPerCommand;
    for (int k = 0; k < kPerCommand; ++k) {
        for (const Kind& kind : kinds) {
            const QString number = bench::benchLogNumber(k * spacing - k * spacing % 10 + kind.offset);
            email.bind(1, number.toStdString());
            if (!email.executeStep()) throw std::runtime_error("a chosen log has no contact");
            requests.push_back({kind.command, number, QString::fromStdString(email.getColumn(0).getString()),
                                kind.outcome});
            email.reset();
        }
    }
    return requests;
}

// The requests as a mail program writes them, delivered to the mailbox.
void fillMailbox(test::PopServer& pop, const std::vector<Request>& requests)
{
    int n = 0;
    for (const Request& r : requests) {
        ++n;
        const QString address = r.email.toLower();
        pop.put(QStringLiteral("%1.request").arg(n, 4, 10, QLatin1Char('0')),
                QStringLiteral("Return-Path: <%1>\n"
                               "Date: Tue, 15 Dec 2026 09:%2:00 +0000\n"
                               "From: Customer Contact <%1>\n"
                               "To: Quillfern Support <support@quillfern.test>\n"
                               "Message-ID: <request.%3@example.com>\n"
                               "Subject: %4 %5\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: text/plain; charset=us-ascii\n"
                               "\n"
                               "Hello,\n\nplease see to the log named in the subject.\n\nThanks\n")
                    .arg(address)
                    .arg(n % 60, 2, 10, QLatin1Char('0'))
                    .arg(n)
                    .arg(QLatin1String(r.command), r.logNumber)
                    .toUtf8());
    }
}

// Puts the working database back as it was before any run: copied aside and
// renamed over it.
bool restoreDatabase(const QString& pristine, const QString& working)
{
    const QString staged = working + QStringLiteral(".new");
    QFile::remove(staged);
    return QFile::copy(pristine, staged) && std::rename(QFile::encodeName(staged).constData(),
                                                        QFile::encodeName(working).constData()) == 0;
}

// A session as shipped, connecting to the working database at start-up and
// answering requests through the test peers; no splash and no wizard.
bool writeSession(const QString& path, const QString& database, const test::PopServer& pop,
                  const test::SmtpSink& sink)
{
    DefaultSettings();
    SessionSettings& s = settings();
    s.DatabaseLocation = database;
    s.DatabaseAutoConnect = kTrue;
    s.DisplayIntroScreen = kFalse;
    s.WizardOnStartup = kFalse;
    s.AutoSaveConfig = kFalse;
    s.CurrentUserInitial = kEngineer;
    s.ResponderEnabled = kTrue;
    s.ResponderPopHostname = QStringLiteral("127.0.0.1");
    s.ResponderPopPort = static_cast<std::int16_t>(pop.port());
    s.ResponderPopUsername = QString::fromLatin1(test::PopServer::kUser);
    s.ResponderPopPassword = QString::fromLatin1(test::PopServer::kPassword);
    s.ResponderSmtpHostname = QStringLiteral("127.0.0.1");
    s.ResponderSmtpPort = static_cast<std::int16_t>(sink.port());
    s.ResponderSmtpReturnAddress = kReturnAddress;
    return SaveSessionFile(path);
}

// What a run must have done: every message gone, every request answered to
// its sender with the outcome of carrying it out, and a reminder stored for
// each REMIND. An empty text when it did.
QString checkRun(const test::PopServer& pop, const test::SmtpSink& sink, const std::vector<Request>& requests,
                 const QString& database, qint64 messagesBefore)
{
    if (pop.count() != 0) return QStringLiteral("messages were left in the mailbox");
    const auto mails = sink.received();
    if (mails.size() != requests.size())
        return QStringLiteral("%1 replies for %2 requests").arg(mails.size()).arg(requests.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        const Request& r = requests[i];
        if (mails[i].rcptTo != QStringList{r.email.toLower()} || !mails[i].data.contains(r.outcome))
            return QStringLiteral("request %1 (%2 %3) was not answered as carried out")
                .arg(i + 1)
                .arg(QLatin1String(r.command), r.logNumber);
    }
    auto db = db::openDatabase(database, db::OpenMode::ReadOnly);
    const qint64 added = db->execAndGet(R"(SELECT count(*) FROM "Messages")").getInt64() - messagesBefore;
    if (added != kPerCommand) return QStringLiteral("%1 reminders stored").arg(added);
    return {};
}

// Milliseconds of processor time this process has used.
double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A run's time per request: elapsed, and the processor time of the
// responder's own process.
struct PerRequest {
    double wallMs = 0;
    double cpuMs = 0;
};

struct Bench {
    Bench(test::PopServer& p, test::SmtpSink& s) : pop(p), sink(s) {}
    test::PopServer& pop;
    test::SmtpSink& sink;
    std::vector<Request> requests;
    QString pristine, working, folder;
    qint64 messagesBefore = 0;
    BenchPrompts prompts;
    MainForm* form = nullptr;

    // Readies a run: the database as before any run, no replies, the burst waiting.
    bool prepare()
    {
        sink.clear();
        pop.clear();
        fillMailbox(pop, requests);
        return restoreDatabase(pristine, working);
    }

    // One run of each; its time per request, or nothing (with a message)
    // when the run failed.
    std::optional<PerRequest> runProgram()
    {
        if (!prepare()) return fail("cannot put the database back");
        QAction* download = form->menuItem(QStringLiteral("mnuResponderDownload"));
        if (!download || !download->isEnabled()) return fail("Responder > Download Mail Requests is not enabled");
        QElapsedTimer timer;
        const double cpuStart = processorMs();
        timer.start();
        download->trigger();
        const double ms = timer.nsecsElapsed() / 1e6;
        const double cpuMs = processorMs() - cpuStart;
        if (!prompts.firstBox.isEmpty()) return fail("the program showed a box: " + prompts.firstBox.toStdString());
        return checked(ms, cpuMs);
    }

    std::optional<PerRequest> runPython()
    {
        if (!prepare()) return fail("cannot put the database back");
        const SessionSettings& s = settings();
        QProcess python;
        python.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(QF_BENCH_SOURCE_DIR "/responder_loop.py"), s.ResponderPopHostname,
                      QString::number(pop.port()), QString::fromLatin1(test::PopServer::kUser),
                      QString::fromLatin1(test::PopServer::kPassword), QString::number(sink.port()), kReturnAddress,
                      working, QStringLiteral(QF_BENCH_SQLITE_EXTENSION),
                      QDir(folder).filePath(s.DebugFileName), QDir(folder).filePath(s.ResponderLogFile),
                      s.CurrentUserInitial});
        if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            return fail("the Python loop failed");
        // The script times its work itself, so the interpreter's start is left out.
        const QStringList seconds = QString::fromLatin1(python.readAllStandardOutput()).simplified().split(u' ');
        return checked(seconds.value(0).toDouble() * 1000, seconds.value(1).toDouble() * 1000);
    }

    std::optional<PerRequest> checked(double wallMs, double cpuMs)
    {
        const QString problem = checkRun(pop, sink, requests, working, messagesBefore);
        if (!problem.isEmpty()) return fail(problem.toStdString());
        return PerRequest{wallMs / kRequests, cpuMs / kRequests};
    }

    static std::optional<PerRequest> fail(const std::string& why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char** argv)
{
    prepareMailBenchmark();
    QTemporaryDir scratch;
    // The program's settings store and key folder stay in the scratch folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillfern"));
    QApplication::setApplicationName(QStringLiteral("Quillfern"));
    const std::optional<int> turns = bench::repetitionsArgument(argc, argv, 5, "responder_bench");
    if (!turns) return 2;
    const int repetitions = *turns;
    if (!scratch.isValid()) return 1;

    const QString database = bench::benchDatabasePath();
    if (!bench::readyBenchDatabase(database)) return 1;

    test::PopServer pop;
    test::SmtpSink sink;
    if (!pop.started() || !sink.started()) {
        std::fprintf(stderr, "%s %s\n", pop.error().toLocal8Bit().constData(), sink.error().toLocal8Bit().constData());
        return 1;
    }

    // The program folder: the session, the database, the debug and responder logs.
    const QString folder = scratch.filePath(QStringLiteral("program"));
    QDir().mkpath(folder);
    const Seam<QString>::Override programFolder(programFolderSeam(), folder);
    // Relative names (the debug log written while the session is saved) resolve there too.
    QDir::setCurrent(folder);
    const Seam<QString>::Override keyFolder(secretKeyFolderSeam(), scratch.filePath(QStringLiteral("config/quillfern")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.filePath(QStringLiteral("config")));
    Bench bench(pop, sink);
    bench.folder = folder;
    bench.pristine = scratch.filePath(QStringLiteral("pristine.mdb"));
    bench.working = QDir(folder).filePath(QStringLiteral("faults.mdb"));
    const QString session = QDir(folder).filePath(QStringLiteral("responder.qfs"));
    try {
        if (!QFile::copy(database, bench.pristine) || !restoreDatabase(bench.pristine, bench.working))
            throw std::runtime_error("cannot copy the database");
        bench.requests = chooseRequests(bench.pristine);
        auto db = db::openDatabase(bench.pristine, db::OpenMode::ReadOnly);
        bench.messagesBefore = db->execAndGet(R"(SELECT count(*) FROM "Messages")").getInt64();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", e.what());
        return 1;
    }
    if (!writeSession(session, bench.working, pop, sink)) {
        std::fprintf(stderr, "cannot write the session file\n");
        return 1;
    }

    // Started as the program starts: every subsystem installed, then the
    // shell's start-up with the session named on the command line.
    setPrompts(&bench.prompts);
    installAllSubsystems();
    Main({session});
    bench.form = dynamic_cast<MainForm*>(mainWindow());
    if (!bench.form || appState().DatabaseConnected != kTrue || !bench.prompts.firstBox.isEmpty()) {
        std::fprintf(stderr, "the program did not start to a connected main window %s\n",
                     bench.prompts.firstBox.toLocal8Bit().constData());
        return 1;
    }

    // Once each to warm the caches (and to see that both do the whole work).
    bool ok = bench.runProgram() && bench.runPython();
    std::vector<double> program, python, programCpu, pythonCpu;
    for (int i = 0; ok && i < repetitions; ++i) {
        const auto ours = bench.runProgram();
        const auto theirs = bench.runPython();
        ok = ours && theirs;
        if (!ok) break;
        program.push_back(ours->wallMs);
        python.push_back(theirs->wallMs);
        programCpu.push_back(ours->cpuMs);
        pythonCpu.push_back(theirs->cpuMs);
    }
    delete bench.form;
    setPrompts(nullptr);
    if (!ok) return 1;

    const double ratio = bench::median(program) / bench::median(python);
    const bool within = ratio <= kLimit;
    std::printf("%d requests, median of %d   program %6.2f ms   Python loop %6.2f ms per request   ratio %5.2f  "
                "(limit %.1fx) %s\n",
                kRequests, repetitions, bench::median(program), bench::median(python), ratio, kLimit, within ? "ok" : "TOO SLOW");
    std::printf("  processor time, median          program %6.2f ms   Python loop %6.2f ms per request   ratio %5.2f\n",
                bench::median(programCpu), bench::median(pythonCpu), bench::median(programCpu) / bench::median(pythonCpu));
    std::printf("  each run, ms per request        program");
    for (double t : program) std::printf(" %6.2f", t);
    std::printf("\n                             Python loop");
    for (double t : python) std::printf(" %6.2f", t);
    std::printf("\n");
    return within ? 0 : 3;
}
