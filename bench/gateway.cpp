// Load on velloria-gateway, with the fake provider on loopback, bounded in time:
//  - 500 concurrent streamed chats of 200 pieces each, straight to the provider and then through
//    the gateway: all must complete; the time each piece took from the provider to the client
//    (the provider stamps its send time into the piece) gives the gateway's added latency to
//    the first piece (goal: p99 under 20 ms) and the gateway's peak memory (goal: under 150 MB);
//  - /text against a provider that answers at once, next to the same chat call made straight to
//    the provider: the gateway's overhead at the median (goal: under 1 ms).
// Prints the figures and exits 1 when a stream did not complete.
#include "fake_provider.h"
#include "gateway_process.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

using velloria::test::FakeProvider;
using velloria::test::GatewayProcess;
using Clock = std::chrono::steady_clock;

constexpr int kStreams = 500;
constexpr int kPieces = 200;
// 50 pieces a second, a brisk model's pace: 25,000 events a second in all.
constexpr auto kDrip = std::chrono::milliseconds(20);
// Clients arrive over half a second rather than in one instant.
constexpr auto kArrivalSpread = std::chrono::microseconds(1000);
constexpr int kTextRequests = 2000;

const std::string kQuestion =
    R"({"model":"app","messages":[{"role":"user","content":"Tell a story"}],"stream":true})";

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p / 100 * double(values.size())))];
}

struct StreamFigures {
    int completed = 0;
    std::vector<double> firstPieceMs;
    std::vector<double> pieceMs;
    double wallSeconds = 0;
};

// One streamed chat: the latency of every piece, and whether all came and the stream ended.
httplib::Error streamOnce(int port, const httplib::Headers &headers, std::vector<double> &firstMs,
                          std::vector<double> &pieceMs)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.set_tcp_nodelay(true);
    httplib::Request request;
    request.method = "POST";
    request.path = "/v1/chat/completions";
    request.headers = headers;
    request.headers.emplace("Content-Type", "application/json");
    request.body = kQuestion;
    std::string received;
    std::size_t scanned = 0;
    int pieces = 0;
    request.content_receiver = [&](const char *data, std::size_t length, std::uint64_t, std::uint64_t) {
        const auto now = std::chrono::nanoseconds(Clock::now().time_since_epoch()).count();
        received.append(data, length);
        constexpr std::string_view marker = "\"content\":\"";
        std::size_t at;
        while ((at = received.find(marker, scanned)) != std::string::npos) {
            const std::size_t bar = received.find('|', at);
            if (bar == std::string::npos)
                break;
            const long long sent = std::stoll(received.substr(at + marker.size(), bar - at - marker.size()));
            const double ms = double(now - sent) / 1e6;
            (pieces++ == 0 ? firstMs : pieceMs).push_back(ms);
            scanned = bar;
        }
        return true;
    };
    const httplib::Result result = client.send(request);
    if (!result)
        return result.error();
    return result->status == 200 && pieces == kPieces && received.find("data: [DONE]") != std::string::npos
               ? httplib::Error::Success
               : httplib::Error::Unknown;
}

StreamFigures runStreams(int port, const httplib::Headers &headers)
{
    StreamFigures figures;
    std::vector<std::vector<double>> first(kStreams), rest(kStreams);
    std::vector<httplib::Error> errors(kStreams);
    std::vector<std::thread> clients;
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    for (int i = 0; i < kStreams; ++i) {
        clients.emplace_back([&, i] {
            std::this_thread::sleep_until(start + i * kArrivalSpread);
            errors[i] = streamOnce(port, headers, first[i], rest[i]);
        });
    }
    for (std::thread &t : clients)
        t.join();
    const int completed = int(std::count(errors.begin(), errors.end(), httplib::Error::Success));
    for (const httplib::Error error : errors) {
        if (error != httplib::Error::Success) {
            std::printf("  a stream failed: %s\n", httplib::to_string(error).c_str());
            break;
        }
    }
    figures.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.completed = completed;
    for (int i = 0; i < kStreams; ++i) {
        figures.firstPieceMs.insert(figures.firstPieceMs.end(), first[i].begin(), first[i].end());
        figures.pieceMs.insert(figures.pieceMs.end(), rest[i].begin(), rest[i].end());
    }
    return figures;
}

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

// User and system time the process has used.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

long peakMemoryKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

void report(const char *what, const StreamFigures &f)
{
    std::printf("%-8s %d/%d streams complete in %.1f s; first piece p50 %.2f ms p99 %.2f ms; "
                "other pieces p50 %.2f ms p99 %.2f ms\n",
                what, f.completed, kStreams, f.wallSeconds, percentile(f.firstPieceMs, 50),
                percentile(f.firstPieceMs, 99), percentile(f.pieceMs, 50), percentile(f.pieceMs, 99));
}

} // namespace

int main()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    FakeProvider provider(kStreams + 20);
    provider.setPieces(std::vector<std::string>(kPieces, " word"));
    provider.setDrip(kDrip);
    provider.setStampPieces(true);
    if (!provider.start()) {
        std::fprintf(stderr, "the fake provider did not start\n");
        return 1;
    }
    GatewayProcess gateway(VELLORIA_GATEWAY_PATH, provider.baseUrl());
    gateway.set("upstream", "timeout_s", "60");
    for (const char *limit : {"address_per_minute", "key_per_minute"})
        gateway.set("limits", limit, "0");
    if (!gateway.start()) {
        std::fprintf(stderr, "the gateway did not start:\n%s", gateway.output().c_str());
        return 1;
    }
    const long idleKb = peakMemoryKb(gateway.pid());

    std::printf("%d concurrent streamed chats of %d pieces, one every %lld ms\n", kStreams, kPieces,
                static_cast<long long>(kDrip.count()));
    const StreamFigures direct = runStreams(provider.port(), {});
    report("direct", direct);
    const double cpuBefore = cpuSeconds(gateway.pid());
    const StreamFigures through =
        runStreams(gateway.port(), {{"Authorization", std::string("Bearer ") + GatewayProcess::kServiceKey}});
    const double cpuUsed = cpuSeconds(gateway.pid()) - cpuBefore;
    report("gateway", through);
    std::printf("gateway's processor time for the streams: %.2f s (%.1f us a piece)\n", cpuUsed,
                cpuUsed * 1e6 / (double(kStreams) * kPieces));
    std::printf("gateway's added latency to the first piece: p50 %.2f ms, p99 %.2f ms (goal: p99 < 20 ms)\n",
                percentile(through.firstPieceMs, 50) - percentile(direct.firstPieceMs, 50),
                percentile(through.firstPieceMs, 99) - percentile(direct.firstPieceMs, 99));
    const long peakKb = peakMemoryKb(gateway.pid());
    std::printf("gateway's peak memory: %.1f MB (%.1f MB idle) (goal: < 150 MB)\n", peakKb / 1024.0,
                idleKb / 1024.0);

    provider.setDrip(std::chrono::milliseconds(0));
    provider.setStampPieces(false);
    provider.setPieces({"Dear friends"});
    const std::vector<double> straight = timeRequests(
        provider.port(), "/v1/chat/completions", {},
        R"({"model":"m","messages":[{"role":"user","content":"hi"}],"max_tokens":1500})", "application/json");
    const std::vector<double> text = timeRequests(gateway.port(), "/text", {}, "prompt=hi", "");
    std::printf("/text: %zu/%d answered, p50 %.3f ms; the same call straight to the provider p50 %.3f ms; "
                "gateway's overhead p50 %.3f ms (goal: < 1 ms)\n",
                text.size(), kTextRequests, percentile(text, 50), percentile(straight, 50),
                percentile(text, 50) - percentile(straight, 50));

    gateway.stop();
    return direct.completed == kStreams && through.completed == kStreams
                   && text.size() == std::size_t(kTextRequests)
               ? 0
               : 1;
}
