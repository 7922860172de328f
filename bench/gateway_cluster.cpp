// Three velloria-gateway copies sharing one Redis behind HAProxy (the shipped configuration), under
// the same load as bench/gateway and beside the same load straight to the provider and through
// nginx as a bare streaming reverse proxy, in one run bounded in time:
//  - 600 concurrent streamed chats of 200 pieces each, in five rounds of the three ways: the p99
//    of the time each first piece took from the provider to the client through HAProxy and the
//    copies, at the median round (goal: under 25 ms on a 2-core machine);
//  - while the streams run through the copies, the round trip of the copies' own limit check
//    (SharedLimits) against the same Redis, from a thread of its own (goal: p99 under 1 ms);
//  - the copies' processor time (the three together) for each piece delivered, next to nginx's
//    (goal: at most twice, the gateway authenticating, rewriting and limiting what nginx passes
//    on as it is), and HAProxy's beside them.
// Each stretch of load also says how busy the machine was, and how much of it with work not its own.
// Prints a table of the figures against their goals and exits 1 when a stream did not complete.
#include "drip_provider.h"
#include "gateway_process.h"
#include "haproxy_front.h"
#include "limit_probe.h"
#include "nginx_proxy.h"
#include "process_usage.h"
#include "redis_server.h"
#include "stream_load.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace velloria::bench;
using velloria::test::GatewayProcess;
using velloria::test::HaproxyFront;
using velloria::test::RedisServer;
using Clock = std::chrono::steady_clock;

constexpr int kCopies = 3;
// At the benchmarks' pace, 30,000 events a second in all.
constexpr int kStreams = 600;
constexpr int kPieces = kStreamPieces;
constexpr auto kDrip = kStreamDrip;
constexpr int kRounds = kStreamRounds;
// One check a millisecond at most while a round's streams run through the copies: about 20,000
// in all, and a load on Redis beside the copies' own checks rather than a flood of its own.
constexpr int kChecksPerRound = 4000;
constexpr auto kCheckInterval = std::chrono::microseconds(1000);
constexpr int kIdleChecks = 2000;
// Limits kept on, so that every chat makes its check in Redis, and loose enough never to refuse.
constexpr const char *kLooseRate = "10000000";

constexpr double kFirstPieceGoalMs = 25;
constexpr double kCheckGoalMs = 1;
constexpr double kProcessorRatioGoal = 2;

// Redis's own time running scripts (the copies' checks and the probe's), in microseconds a call,
// from its command statistics: what of a check's round trip is Redis's work. -1 when unknown.
double scriptMicroseconds(const RedisServer &redis)
{
    // Lines such as "cmdstat_eval:calls=12,usec=340,usec_per_call=28.33,...".
    std::istringstream lines(redis.command({"INFO", "commandstats"}));
    std::string line;
    double calls = 0, microseconds = 0;
    while (std::getline(lines, line)) {
        const std::size_t callsAt = line.find(":calls="), usecAt = line.find(",usec=");
        if ((line.rfind("cmdstat_eval:", 0) != 0 && line.rfind("cmdstat_evalsha:", 0) != 0)
            || callsAt == std::string::npos || usecAt == std::string::npos)
            continue;
        calls += std::atof(line.c_str() + callsAt + 7);
        microseconds += std::atof(line.c_str() + usecAt + 6);
    }
    return calls > 0 ? microseconds / calls : -1;
}

double totalProcessorSeconds(const std::vector<pid_t> &pids)
{
    double seconds = 0;
    for (const pid_t pid : pids)
        seconds += processorSeconds(pid);
    return seconds;
}

// Waits until each copy says it is well: up, and with Redis reached.
bool waitForCopies(const std::vector<std::unique_ptr<GatewayProcess>> &copies)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (const auto &copy : copies) {
        httplib::Client client("127.0.0.1", copy->port());
        for (;;) {
            const httplib::Result result = client.Get("/healthz");
            if (result && result->status == 200 && result->body.find("\"ok\"") != std::string::npos)
                break;
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}

// How often the copies said they could not use Redis (a check left unanswered past the link's
// wait, or the connection lost) and went on with limits of their own.
int fallbacks(const std::vector<std::unique_ptr<GatewayProcess>> &copies)
{
    int count = 0;
    for (const auto &copy : copies) {
        const std::string output = copy->output();
        for (std::size_t at = 0; (at = output.find("keeps its own limits", at)) != std::string::npos; ++at)
            ++count;
    }
    return count;
}

// The processes whose processor time is measured.
struct Processes {
    std::vector<pid_t> copies;
    pid_t haproxy = -1;
    std::vector<pid_t> nginx;
    pid_t redis = -1;
};

// Processor time in seconds, of each server, of the benchmark itself (the provider, the load
// generator and the limit checks) and of the whole machine: taken before and after a stretch of
// load, their difference is what that stretch cost.
struct Usage {
    double copies = 0, haproxy = 0, nginx = 0, redis = 0, own = 0;
    MachineTimes machine;

    static Usage now(const Processes &p)
    {
        return {totalProcessorSeconds(p.copies), processorSeconds(p.haproxy), totalProcessorSeconds(p.nginx),
                processorSeconds(p.redis),       processorSeconds(getpid()),  machineTimes()};
    }
    Usage operator-(const Usage &before) const
    {
        return {copies - before.copies,
                haproxy - before.haproxy,
                nginx - before.nginx,
                redis - before.redis,
                own - before.own,
                {machine.busy - before.machine.busy, machine.all - before.machine.all}};
    }
    // Shares of the machine's processor time: busy, and busy with work not the benchmark's.
    double busyShare() const { return machine.all > 0 ? machine.busy / machine.all : 0; }
    double othersShare() const
    {
        const double ours = copies + haproxy + nginx + redis + own;
        return machine.all > 0 ? std::max(0.0, machine.busy - ours) / machine.all : 0;
    }
};

struct Phase {
    StreamFigures streams;
    Usage used;
};

Phase runPhase(const Processes &processes, int port, const std::string &authorization)
{
    const Usage before = Usage::now(processes);
    Phase phase;
    phase.streams = StreamLoad(port, authorization).run(kStreams, kPieces, kArrivalSpread, kStreamLimit);
    phase.used = Usage::now(processes) - before;
    return phase;
}

struct Round {
    Phase straight, cluster, nginx;
    LimitTimes checks;
};

void report(const char *what, const Phase &phase)
{
    const StreamFigures &f = phase.streams;
    std::printf("  %-8s %s; processors %.0f%% busy, %.0f%% with other work\n", what,
                summary(f, kStreams).c_str(), 100 * phase.used.busyShare(), 100 * phase.used.othersShare());
    if (!f.firstFailure.empty())
        std::printf("    a stream failed: %s\n", f.firstFailure.c_str());
}

std::string list(const std::vector<double> &values)
{
    std::string text;
    for (const double v : values) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%s%.2f", text.empty() ? "" : ", ", v);
        text += figure;
    }
    return text;
}

void tableRow(const char *what, const std::string &measured, const std::string &goal, std::optional<bool> met)
{
    std::printf("  %-58s %-34s %-10s %s\n", what, measured.c_str(), goal.c_str(),
                met ? (*met ? "met" : "NOT met") : "");
}

std::string format(const char *pattern, double a, double b = 0, double c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

} // namespace

int main()
{
    velloria::bench::raiseDescriptorLimit();
    DripProvider provider(kPieces, kDrip);
    if (!provider.start()) {
        std::fprintf(stderr, "the provider did not start\n");
        return 1;
    }
    RedisServer redis;
    if (!redis.start()) {
        std::fprintf(stderr, "redis-server did not start (scripts/deps --install installs it):\n%s",
                     redis.output().c_str());
        return 1;
    }

    std::vector<std::unique_ptr<GatewayProcess>> copies;
    std::vector<int> copyPorts;
    std::vector<pid_t> copyPids;
    for (int i = 0; i < kCopies; ++i) {
        auto copy = std::make_unique<GatewayProcess>(VELLORIA_GATEWAY_PATH, provider.baseUrl());
        copy->set("upstream", "timeout_s", "60");
        copy->set("redis", "address", redis.address());
        for (const char *limit : {"address_per_minute", "address_burst", "key_per_minute", "key_burst"})
            copy->set("limits", limit, kLooseRate);
        // HAProxy is a trusted proxy (127.0.0.0/8 by default): its connections, which carry every
        // client, then count only in the copy's total, not against one address's cap.
        copy->set("server", "client_address_header", "X-Forwarded-For");
        if (!copy->start()) {
            std::fprintf(stderr, "gateway copy %d did not start:\n%s", i + 1, copy->output().c_str());
            return 1;
        }
        copyPorts.push_back(copy->port());
        copyPids.push_back(copy->pid());
        copies.push_back(std::move(copy));
    }
    if (!waitForCopies(copies)) {
        std::fprintf(stderr, "the copies did not reach Redis\n");
        return 1;
    }
    HaproxyFront haproxy(VELLORIA_HAPROXY_CONFIG, copyPorts);
    if (!haproxy.start()) {
        std::fprintf(stderr, "HAProxy did not pass requests on to the copies (scripts/deps --install installs it):\n%s",
                     haproxy.output().c_str());
        return 1;
    }

    NginxProxy nginx(provider.port());
    if (!nginx.start(std::chrono::seconds(10))) {
        std::fprintf(stderr, "%s", nginx.problem().c_str());
        return 1;
    }
    const Processes processes{copyPids, haproxy.pid(), nginx.processes(), redis.pid()};

    velloria::gateway::GatewayConfig probeConfig;
    probeConfig.redisAddress = velloria::gateway::HostPort{"127.0.0.1", std::uint16_t(redis.port())};
    for (double *rate : {&probeConfig.addressPerMinute, &probeConfig.addressBurst, &probeConfig.keyPerMinute,
                         &probeConfig.keyBurst})
        *rate = std::atof(kLooseRate);
    LimitProbe probe(probeConfig, kCheckInterval);
    if (!probe.start(std::chrono::seconds(5))) {
        std::fprintf(stderr, "the limit checks did not reach Redis\n");
        return 1;
    }

    // The same checks before any stream runs: what of the figure under load is waiting for a processor.
    probe.begin(kIdleChecks);
    const LimitTimes idleChecks = probe.finish();

    std::printf("%d concurrent streamed chats of %d pieces, one every %lld ms; %d rounds, each straight to the "
                "provider, through HAProxy and %d gateway copies sharing Redis, and through nginx\n",
                kStreams, kPieces, static_cast<long long>(kDrip.count()), kRounds, kCopies);
    const std::string key = std::string("Bearer ") + GatewayProcess::kServiceKey;
    std::vector<Round> rounds;
    for (int number = 1; number <= kRounds; ++number) {
        std::printf("round %d\n", number);
        Round round;
        round.straight = runPhase(processes, provider.port(), {});
        report("straight", round.straight);
        probe.begin(kChecksPerRound);
        round.cluster = runPhase(processes, haproxy.port(), key);
        round.checks = probe.end();
        report("cluster", round.cluster);
        round.nginx = runPhase(processes, nginx.port(), {});
        report("nginx", round.nginx);

        const double clusterPieces = double(round.cluster.streams.pieces());
        std::printf("  limit checks in Redis: %zu, p50 %.3f ms p99 %.3f ms (%d answered without Redis)\n",
                    round.checks.ms.size(), percentile(round.checks.ms, 50), percentile(round.checks.ms, 99),
                    round.checks.notShared);
        std::printf("  processor time: gateway copies %.2f s (%.2f us a piece), HAProxy %.2f s (%.2f us a piece), "
                    "Redis %.2f s, provider, load and checks %.2f s; nginx %.2f s (%.2f us a piece), provider and "
                    "load %.2f s; straight, provider and load %.2f s\n",
                    round.cluster.used.copies, round.cluster.used.copies * 1e6 / clusterPieces,
                    round.cluster.used.haproxy, round.cluster.used.haproxy * 1e6 / clusterPieces,
                    round.cluster.used.redis, round.cluster.used.own, round.nginx.used.nginx,
                    round.nginx.used.nginx * 1e6 / double(round.nginx.streams.pieces()), round.nginx.used.own,
                    round.straight.used.own);
        rounds.push_back(std::move(round));
    }

    bool allComplete = true;
    std::vector<double> straightP99s, clusterP99s, nginxP99s, checkMs;
    double copiesSeconds = 0, haproxySeconds = 0, nginxSeconds = 0, clusterPieces = 0, nginxPieces = 0;
    double busy = 0, others = 0;
    int notShared = 0;
    for (const Round &round : rounds) {
        for (const Phase *phase : {&round.straight, &round.cluster, &round.nginx}) {
            allComplete = allComplete && phase->streams.completed == kStreams;
            busy += phase->used.busyShare() / (3.0 * kRounds);
            others += phase->used.othersShare() / (3.0 * kRounds);
        }
        straightP99s.push_back(percentile(round.straight.streams.firstPieceMs, 99));
        clusterP99s.push_back(percentile(round.cluster.streams.firstPieceMs, 99));
        nginxP99s.push_back(percentile(round.nginx.streams.firstPieceMs, 99));
        checkMs.insert(checkMs.end(), round.checks.ms.begin(), round.checks.ms.end());
        notShared += round.checks.notShared;
        copiesSeconds += round.cluster.used.copies;
        haproxySeconds += round.cluster.used.haproxy;
        nginxSeconds += round.nginx.used.nginx;
        clusterPieces += double(round.cluster.streams.pieces());
        nginxPieces += double(round.nginx.streams.pieces());
    }
    std::printf("first piece p99 (provider's send to client) of each round: straight %s ms; through HAProxy and "
                "the copies %s ms; through nginx %s ms\n",
                list(straightP99s).c_str(), list(clusterP99s).c_str(), list(nginxP99s).c_str());
    std::printf("while the streams ran, the machine's %ld processors were %.0f%% busy, %.0f%% with work not this "
                "benchmark's\n",
                sysconf(_SC_NPROCESSORS_ONLN), 100 * busy, 100 * others);

    // As in bench/gateway, the whole latency from the provider's send is what the hops add: the
    // straight figure is the loopback floor, and a difference of p99s moves with a stray outlier
    // of either side.
    const double clusterP99 = percentile(clusterP99s, 50);
    const double checkP99 = percentile(checkMs, 99);
    const double copiesPerPiece = copiesSeconds * 1e6 / clusterPieces;
    const double nginxPerPiece = nginxSeconds * 1e6 / nginxPieces;
    const double ratio = nginxPerPiece > 0 ? copiesPerPiece / nginxPerPiece : 0;
    std::printf("\n  %-58s %-34s %-10s %s\n", "figure", "measured", "goal", "");
    tableRow("first piece p99 through HAProxy + copies (median round)", format("%.2f ms", clusterP99),
             format("< %.0f ms", kFirstPieceGoalMs), clusterP99 < kFirstPieceGoalMs);
    tableRow("  the same straight to the provider", format("%.2f ms", percentile(straightP99s, 50)), "", {});
    tableRow("  the same through nginx", format("%.2f ms", percentile(nginxP99s, 50)), "", {});
    tableRow("Redis round trip of a limit check, p99", format("%.3f ms", checkP99), format("< %.0f ms", kCheckGoalMs),
             !checkMs.empty() && notShared == 0 && checkP99 < kCheckGoalMs);
    tableRow("  p50, of checks made", format("%.3f ms of %.0f (%.0f without Redis)", percentile(checkMs, 50),
                                             double(checkMs.size()), double(notShared)),
             "", {});
    tableRow("  p50 and p99 before the streams", format("%.3f ms, %.3f ms", percentile(idleChecks.ms, 50),
                                                      percentile(idleChecks.ms, 99)),
             "", {});
    tableRow("  Redis's own time running the script, a call", format("%.1f us", scriptMicroseconds(redis)), "", {});
    tableRow("  times a copy went on with its own limits (Redis away)", format("%.0f", fallbacks(copies)), "", {});
    tableRow("copies' processor time a piece / nginx's", format("%.2fx (%.2f / %.2f us)", ratio, copiesPerPiece,
                                                                nginxPerPiece),
             format("<= %.0fx", kProcessorRatioGoal), ratio > 0 && ratio <= kProcessorRatioGoal);
    tableRow("  HAProxy's processor time a piece", format("%.2f us", haproxySeconds * 1e6 / clusterPieces), "", {});
    tableRow("streams complete", allComplete ? "all" : "NOT all", "all", allComplete);
    return allComplete ? 0 : 1;
}
