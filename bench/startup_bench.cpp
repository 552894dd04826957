// Starting the program, as a whole process, to a main window connected to the
// full-size database, against a bare Qt MDI window with the same menus and
// toolbar started the same way. Both run without a display and are ended
// from inside by a preloaded hook (exit_once_started.cpp) once their event
// loop runs with the main window painted; the program is not changed for it.
// The two are started in turn, many times, so that the load of the machine
// falls on both alike; the medians are compared.
//   startup_bench [--repetitions=N]   (QF_BENCH_DATABASE overrides the cached file)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

#include "bench_database.h"
#include "side_by_side.h"
#include "core/session/session_file.h"
#include "core/session/session_settings.h"

extern char** environ;

namespace {

using namespace qf;

constexpr double kLimit = 1.5;

struct Run {
    bool ok = false;
    double wallMs = 0;
    double cpuMs = 0;
};

// The environment of every started process: this one's, without a display,
// with its settings store in the scratch folder and the hook preloaded.
std::vector<std::string> childEnvironment(const QString& scratch, const QString& dump)
{
    std::vector<std::string> env;
    const char* const replaced[] = {"QT_QPA_PLATFORM=", "LD_PRELOAD=", "HOME=", "XDG_CONFIG_HOME=",
                                    "QF_STARTUP_DUMP="};
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (std::none_of(std::begin(replaced), std::end(replaced),
                         [&](const char* name) { return entry.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("LD_PRELOAD=" QF_BENCH_EXIT_HOOK);
    env.push_back("HOME=" + scratch.toStdString());
    env.push_back("XDG_CONFIG_HOME=" + scratch.toStdString() + "/config");
    if (!dump.isEmpty()) env.push_back("QF_STARTUP_DUMP=" + dump.toStdString());
    return env;
}

double milliseconds(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

// Starts program with its arguments, its output discarded, and waits for it.
Run runProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Run run;
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    clock_gettime(CLOCK_MONOTONIC, &end);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.wallMs = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    run.cpuMs = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    return run;
}

// A session that connects to the database on start-up and does nothing
// else a user would see: no splash, no wizard, no checks for messages,
// transfers or mail once connected, no status log.
bool writeSession(const QString& path, const QString& database)
{
    DefaultSettings();
    SessionSettings& s = settings();
    s.DatabaseLocation = database;
    s.DatabaseAutoConnect = kTrue;
    s.DatabaseAutoTransfer = kFalse;
    s.DatabaseAutoMessages = kFalse;
    s.DatabaseAutoResponder = kFalse;
    s.DisplayIntroScreen = kFalse;
    s.WizardOnStartup = kFalse;
    s.DebugOn = kFalse;
    s.AutoSaveConfig = kFalse;
    s.CurrentUserInitial = QStringLiteral("AAZ");
    s.RegionalSetting = 0;
    return SaveSessionFile(path);
}

// The program's window as written out by the hook: its menus, and its
// toolbar showing it connected (Connect off, Disconnect on).
bool dumpShowsConnectedWindow(const QString& dump)
{
    QFile file(QDir(dump).filePath(QStringLiteral("menus.txt")));
    if (!file.open(QIODevice::ReadOnly)) return false;
    bool menus = false, connectOff = false, disconnectOn = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char('\t'));
        if (f.value(0) == QLatin1String("M")) menus = true;
        if (f.value(0) != QLatin1String("T")) continue;
        if (f.value(2) == QLatin1String("Connect Database")) connectOff = f.value(1) == QLatin1String("0");
        if (f.value(2) == QLatin1String("Disconnect Database")) disconnectOn = f.value(1) == QLatin1String("1");
    }
    return menus && connectOff && disconnectOn;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<int> turns = bench::repetitionsArgument(argc, argv, 41, "startup_bench");
    if (!turns) return 2;
    const int repetitions = *turns;

    const QString database = bench::benchDatabasePath();
    if (!bench::readyBenchDatabase(database)) return 1;

    QTemporaryDir scratch;
    const QString session = scratch.filePath(QStringLiteral("startup.qfs"));
    const QString dump = scratch.filePath(QStringLiteral("window"));
    if (!scratch.isValid() || !writeSession(session, database)) {
        std::fprintf(stderr, "cannot write the session file\n");
        return 1;
    }

    const std::string program = QF_BENCH_PROGRAM;
    const std::string bare = QF_BENCH_BARE_WINDOW;
    const std::vector<std::string> programArguments{session.toStdString()};
    const std::vector<std::string> bareArguments{dump.toStdString()};
    const auto environment = childEnvironment(scratch.path(), {});

    // Once to write the window out for the bare one (and to warm the caches).
    if (!runProcess(program, programArguments, childEnvironment(scratch.path(), dump)).ok ||
        !dumpShowsConnectedWindow(dump)) {
        std::fprintf(stderr, "the program did not start to a connected main window\n");
        return 1;
    }
    if (!runProcess(bare, bareArguments, environment).ok) {
        std::fprintf(stderr, "the bare window did not start\n");
        return 1;
    }

    std::vector<double> programWall, programCpu, bareWall, bareCpu;
    for (int i = 0; i < repetitions; ++i) {
        const Run ours = runProcess(program, programArguments, environment);
        const Run base = runProcess(bare, bareArguments, environment);
        if (!ours.ok || !base.ok) {
            std::fprintf(stderr, "a start-up failed\n");
            return 1;
        }
        programWall.push_back(ours.wallMs);
        programCpu.push_back(ours.cpuMs);
        bareWall.push_back(base.wallMs);
        bareCpu.push_back(base.cpuMs);
    }

    const double wallRatio = bench::median(programWall) / bench::median(bareWall);
    const double cpuRatio = bench::median(programCpu) / bench::median(bareCpu);
    const bool ok = wallRatio <= kLimit;
    std::printf("start-up, median of %d   program %8.1f ms   bare window %8.1f ms   ratio %5.2f  (limit %.1fx) %s\n",
                repetitions, bench::median(programWall), bench::median(bareWall), wallRatio, kLimit, ok ? "ok" : "TOO SLOW");
    std::printf("  processor time, median      program %8.1f ms   bare window %8.1f ms   ratio %5.2f\n",
                bench::median(programCpu), bench::median(bareCpu), cpuRatio);
    return ok ? 0 : 3;
}
