// Load on velloria-gateway, with a provider and a load generator on loopback, bounded in time:
//  - 500 concurrent streamed chats of 200 pieces each, straight to the provider and then through
//    the gateway, in five rounds: all must complete; the time each piece took from the provider to the client
//    (the provider stamps its send time into the piece) gives the gateway's added latency to
//    the first piece (goal: p99 under 20 ms) and the gateway's peak memory (goal: under 150 MB);
//    the time from each client's connecting to its first piece shows what the request's way
//    through the gateway and upstream adds besides;
//  - /text against a provider that answers at once, next to the same chat call made straight to
//    the provider: the gateway's overhead at the median (goal: under 1 ms).
// The provider and the load generator each run on one thread with asynchronous sockets: with a
// thread per stream they took more of the machine than the gateway did, and on a small machine
// what was measured was their scheduling rather than the gateway.
// Prints the figures and exits 1 when a stream did not complete.
#include "drip_provider.h"
#include "gateway_process.h"
#include "process_usage.h"
#include "stream_load.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velloria::bench::DripProvider;
using velloria::bench::peakMemoryKb;
using velloria::bench::percentile;
using velloria::bench::processorSeconds;
using velloria::bench::StreamFigures;
using velloria::bench::StreamLoad;
using velloria::test::GatewayProcess;
using Clock = std::chrono::steady_clock;

using velloria::bench::kArrivalSpread;
using velloria::bench::kStreamLimit;

// At the benchmarks' pace, 25,000 events a second in all.
constexpr int kStreams = 500;
constexpr int kPieces = velloria::bench::kStreamPieces;
constexpr auto kDrip = velloria::bench::kStreamDrip;
constexpr int kRounds = velloria::bench::kStreamRounds;
constexpr int kTextRequests = 2000;

std::vector<double> timeRequests(int port, const std::string &path, const httplib::Headers &headers,
                                 const std::string &body, const char *type)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::vector<double> ms;
    for (int i = 0; i < kTextRequests; ++i) {
        const auto start = Clock::now();
        const httplib::Result result = client.Post(path, headers, body, type);
        if (result && result->status == 200)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return ms;
}

void report(const char *what, const StreamFigures &f)
{
    std::printf("  %-8s %s\n", what, velloria::bench::summary(f, kStreams).c_str());
    if (!f.firstFailure.empty())
        std::printf("    a stream failed: %s\n", f.firstFailure.c_str());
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
    GatewayProcess gateway(VELLORIA_GATEWAY_PATH, provider.baseUrl());
    gateway.set("upstream", "timeout_s", "60");
    for (const char *limit : {"address_per_minute", "key_per_minute"})
        gateway.set("limits", limit, "0");
    // Every load client comes from 127.0.0.1.
    gateway.set("server", "max_connections_per_address", std::to_string(2 * kStreams));
    if (!gateway.start()) {
        std::fprintf(stderr, "the gateway did not start:\n%s", gateway.output().c_str());
        return 1;
    }
    const long idleKb = peakMemoryKb(gateway.pid());

    std::printf("%d concurrent streamed chats of %d pieces, one every %lld ms; %d rounds, each straight to "
                "the provider and then through the gateway\n",
                kStreams, kPieces, static_cast<long long>(kDrip.count()), kRounds);
    const auto lessPause = [](std::vector<double> ms) {
        for (double &m : ms)
            m -= double(kDrip.count());
        return ms;
    };
    bool allComplete = true;
    std::vector<double> pieceP99s, requestP99s;
    for (int round = 1; round <= kRounds; ++round) {
        std::printf("round %d\n", round);
        const double ownBefore = processorSeconds(getpid());
        const StreamFigures direct =
            StreamLoad(provider.port(), {}).run(kStreams, kPieces, kArrivalSpread, kStreamLimit);
        report("direct", direct);
        const double ownDirect = processorSeconds(getpid()) - ownBefore;
        const double gatewayBefore = processorSeconds(gateway.pid());
        const StreamFigures through =
            StreamLoad(gateway.port(), std::string("Bearer ") + GatewayProcess::kServiceKey)
                .run(kStreams, kPieces, kArrivalSpread, kStreamLimit);
        const double gatewayUsed = processorSeconds(gateway.pid()) - gatewayBefore;
        const double ownThrough = processorSeconds(getpid()) - ownBefore - ownDirect;
        report("gateway", through);
        allComplete = allComplete && direct.completed == kStreams && through.completed == kStreams;
        const double pieces = double(kStreams) * kPieces;
        std::printf("  processor time: gateway %.2f s (%.1f us a piece); provider and load generator %.2f s "
                    "straight, %.2f s through the gateway\n",
                    gatewayUsed, gatewayUsed * 1e6 / pieces, ownDirect, ownThrough);
        const std::vector<double> directRequest = lessPause(direct.firstPieceFromRequestMs);
        const std::vector<double> throughRequest = lessPause(through.firstPieceFromRequestMs);
        std::printf("  from connecting to the first piece, less the provider's %lld ms pause: through the "
                    "gateway p50 %.2f ms p99 %.2f ms; straight p50 %.2f ms p99 %.2f ms\n",
                    static_cast<long long>(kDrip.count()), percentile(throughRequest, 50),
                    percentile(throughRequest, 99), percentile(directRequest, 50), percentile(directRequest, 99));
        pieceP99s.push_back(percentile(through.firstPieceMs, 99));
        requestP99s.push_back(percentile(throughRequest, 99));
    }
    const auto list = [](const std::vector<double> &values) {
        std::string text;
        for (const double v : values) {
            char figure[32];
            std::snprintf(figure, sizeof figure, "%s%.2f", text.empty() ? "" : ", ", v);
            text += figure;
        }
        return text;
    };
    // Whole latencies through the gateway, not differences of percentiles: the straight rounds'
    // figures are the floor of the loopback hops, and a stray straight outlier made a difference
    // of p99s meaningless.
    std::printf("gateway's added latency to the first piece (provider's send to client), p99 of each round: "
                "%s ms; median %.2f ms (goal: p99 < 20 ms)\n",
                list(pieceP99s).c_str(), percentile(pieceP99s, 50));
    std::printf("from connecting to the first piece through the gateway, less the pause, p99 of each round: "
                "%s ms; median %.2f ms\n",
                list(requestP99s).c_str(), percentile(requestP99s, 50));
    const long peakKb = peakMemoryKb(gateway.pid());
    std::printf("gateway's peak memory: %.1f MB (%.1f MB idle) (goal: < 150 MB)\n", peakKb / 1024.0,
                idleKb / 1024.0);

    const std::vector<double> straight = timeRequests(
        provider.port(), "/v1/chat/completions", {},
        R"({"model":"m","messages":[{"role":"user","content":"hi"}],"max_tokens":1500})", "application/json");
    const std::vector<double> text = timeRequests(gateway.port(), "/text", {}, "prompt=hi", "");
    std::printf("/text: %zu/%d answered, p50 %.3f ms; the same call straight to the provider p50 %.3f ms; "
                "gateway's overhead p50 %.3f ms (goal: < 1 ms)\n",
                text.size(), kTextRequests, percentile(text, 50), percentile(straight, 50),
                percentile(text, 50) - percentile(straight, 50));

    gateway.stop();
    return allComplete && text.size() == std::size_t(kTextRequests) ? 0 : 1;
}
