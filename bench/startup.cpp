// Start-up of the whole app process, to its first paint, next to a bare Qt Widgets window built in
// the same tree: wall time from spawn to the "first-paint" line, and the peak resident memory.
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The inherited environment, copied into each child's environment with VELLORIA_HOME replaced.
extern char **environ;

namespace {

// ok starts false, so each early `return {}` in runOnce reports a failed run.
struct Run {
    double secondsToFirstPaint = 0;
    long peakKilobytes = 0;
    bool ok = false;
};

// Spawns the program with --quit-after-first-paint and an optional extra flag, reads its stdout
// until "first-paint" appears, and reaps it for its peak memory.
Run runOnce(const char *program, const char *extraFlag, const std::string &home)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdout goes through the pipe; stderr stays the benchmark's.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    std::string homeVar = "VELLORIA_HOME=" + home;
    std::vector<char *> env;
    for (char **e = environ; *e; ++e) {
        // Any inherited VELLORIA_HOME is dropped so the child sees exactly the given one; 14 is
        // the length of "VELLORIA_HOME=".
        if (std::strncmp(*e, "VELLORIA_HOME=", 14) != 0)
            env.push_back(*e);
    }
    env.push_back(homeVar.data());
    env.push_back(nullptr);
    char flag[] = "--quit-after-first-paint";
    // A null extraFlag ends argv after the first flag.
    char *argv[] = {const_cast<char *>(program), flag, const_cast<char *>(extraFlag), nullptr};

    // The clock starts before posix_spawn, so the spawn itself is part of the time.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must close here, or read would never see end of file once the child
    // exits.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }

    Run run;
    std::string seen;
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        seen.append(buffer, size_t(n));
        // The whole collected text is searched, since the marker may arrive split across two
        // reads.
        if (seen.find("first-paint") != std::string::npos) {
            run.secondsToFirstPaint =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.ok = true;
            break;
        }
    }
    // Draining the rest keeps the child from blocking on a full pipe before it exits.
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // On Linux ru_maxrss is in kilobytes, hence the later multiplication by 1024.
    wait4(pid, &status, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    // A run counts only if the marker came and the program exited with status 0.
    run.ok = run.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State &state, const char *program, const char *extraFlag = nullptr)
{
    // One home folder serves every iteration, so later runs find what earlier ones left in it.
    QTemporaryDir home;
    double peak = 0;
    for (auto _ : state) {
        const Run run = runOnce(program, extraFlag, home.path().toStdString());
        if (!run.ok) {
            state.SkipWithError("the program did not report its first paint and exit cleanly");
            return;
        }
        state.SetIterationTime(run.secondsToFirstPaint);
        // The largest peak of all iterations, in bytes, shown with 1024-based prefixes.
        peak = std::max(peak, double(run.peakKilobytes) * 1024.0);
    }
    state.counters["peak_rss"] = benchmark::Counter(peak, benchmark::Counter::kDefaults,
                                                    benchmark::Counter::OneK::kIs1024);
}

void BM_BareWindowFirstPaint(benchmark::State &state) { measure(state, BARE_WINDOW_PATH); }
void BM_BareWindowWithTextFirstPaint(benchmark::State &state)
{
    measure(state, BARE_WINDOW_PATH, "--with-text");
}
void BM_VelloriaFirstPaint(benchmark::State &state) { measure(state, VELLORIA_APP_PATH); }

} // namespace

// Fifteen whole program starts per benchmark, each timed by SetIterationTime.
BENCHMARK(BM_BareWindowFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_BareWindowWithTextFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_VelloriaFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
