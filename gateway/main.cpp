// velloria-gateway --config FILE [--listen HOST:PORT]: the configuration, text, generation and
// chat service in front of an OpenAI-compatible provider.
#include "connection_limits.h"
#include "folder_pictures.h"
#include "gateway_config.h"
#include "gateway_handler.h"
#include "http_server.h"
#include "image_store.h"
#include "redis_link.h"
#include "redis_pictures.h"
#include "request_limits.h"
#include "upstream_client.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <curl/curl.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace {

constexpr const char *kUsage =
    "usage: velloria-gateway --config FILE [--listen HOST:PORT]\n"
    "Every key of FILE can also be set as VELLORIA_GATEWAY_<SECTION>_<KEY>; the provider key\n"
    "comes from [upstream] key_file or VELLORIA_GATEWAY_UPSTREAM_KEY.\n";

// Busy answers get this long to finish once the gateway is told to stop.
constexpr auto kDrainTime = std::chrono::seconds(10);

// Prints the message to stderr and returns code, so callers can write return fail(...); a call
// whose result is ignored only warns.
int fail(const std::string &message, int code = 1)
{
    std::fprintf(stderr, "velloria-gateway: %s\n", message.c_str());
    return code;
}

// IPv6 addresses go in brackets so the printed address and the default public URL read as
// host:port, for example [::1]:8080.
std::string hostText(const boost::asio::ip::address &address)
{
    return address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace velloria::gateway;
    std::string configPath;
    std::string listen;
    // A repeated option keeps its last value. An option with nothing after it, or any other
    // argument, prints the usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--config" || arg == "--listen") && i + 1 < argc) {
            (arg == "--config" ? configPath : listen) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (configPath.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // Exit codes are 0 for help, 2 for a bad command line or configuration, and 1 for a failure
    // while starting.
    Result<GatewayConfig> loaded = GatewayConfig::load(configPath, processEnvironment());
    if (!loaded)
        return fail(loaded.error(), 2);
    GatewayConfig config = std::move(*loaded);
    if (!listen.empty()) {
        const Result<HostPort> address = parseHostPort(listen);
        if (!address)
            return fail("--listen: " + address.error(), 2);
        config.listen = *address;
    }
    if (config.serviceKeys.empty())
        fail("no service keys are configured: every chat request will be refused (401)", 0);

    // Writing to a socket the peer has closed would otherwise kill the process; with SIGPIPE
    // ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Each streamed answer holds two sockets; the hard limit is what the system allows us.
    rlimit files{};
    std::size_t maxConnections = std::size_t(config.maxConnections);
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        // The soft limit is raised to the hard one and then read back, since setrlimit may fail
        // and leave it as it was.
        if (files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
            getrlimit(RLIMIT_NOFILE, &files);
        }
        const std::size_t allowed = ConnectionLimits::descriptorCap(files.rlim_cur);
        // An unlimited descriptor count puts no cap on connections; otherwise the configured
        // maximum shrinks to what descriptorCap allows.
        if (files.rlim_cur != RLIM_INFINITY && allowed < maxConnections) {
            maxConnections = allowed;
            std::printf("at most %zu client connections: the descriptor limit is %llu\n", maxConnections,
                        static_cast<unsigned long long>(files.rlim_cur));
        }
    }
    // The block below ends before curl_global_cleanup, so every object it creates is destroyed
    // first.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        const ImageStore images(config.imagesDir);
        const bool picturesInRedis = config.imageStore == ImageStoreKind::Redis;
        // With pictures kept in Redis the folder is not needed, so it is neither created nor
        // checked.
        if (!picturesInRedis) {
            if (const Result<bool> ready = images.prepare(); !ready)
                return fail(ready.error());
        }

        boost::asio::io_context io(1);
        HttpServer server(io, config, maxConnections);
        const Result<boost::asio::ip::tcp::endpoint> bound = server.listen(config.listen);
        if (!bound)
            return fail(bound.error());
        // The printed address and the default public URL come from the endpoint actually bound,
        // not from the configured text.
        const std::string where = hostText(bound->address()) + ":" + std::to_string(bound->port());
        const std::string publicUrl = config.publicUrl.empty() ? "http://" + where : config.publicUrl;

        // Work handed to this single thread runs outside the I/O loop; the thread is joined only
        // after io.run returns.
        boost::asio::thread_pool workers(1);
        UpstreamClient upstream(io.get_executor());
        // Without Redis at start the copy serves anyway, on limits of its own, and connects
        // once Redis answers.
        std::shared_ptr<RedisLink> redis;
        if (config.redisAddress) {
            redis = RedisLink::create(io.get_executor(), *config.redisAddress, config.redisPassword);
            redis->start();
        }
        RequestLimits limits(config, redis, io.get_executor());
        std::unique_ptr<PictureStore> pictures;
        const std::chrono::hours maxAge(config.imagesMaxAgeHours);
        // The configured store kind picks Redis or the folder; the handler uses either one only
        // through PictureStore.
        if (picturesInRedis)
            pictures = std::make_unique<RedisPictures>(redis, maxAge);
        else
            pictures = std::make_unique<FolderPictures>(images, maxAge, std::uintmax_t(config.imagesMaxBytes),
                                                        io.get_executor(), workers);
        GatewayHandler handler(config, publicUrl, upstream, limits, *pictures, io.get_executor(), workers);
        server.start(handler);

        boost::asio::steady_timer check(io);
        std::chrono::steady_clock::time_point stopBy;
        // Polls every 20 ms until the server is idle or the drain deadline stopBy has passed, then
        // stops io. It calls itself again through the std::function it captures by reference.
        std::function<void()> stopWhenIdle = [&] {
            if (server.idle() || std::chrono::steady_clock::now() >= stopBy) {
                io.stop();
                return;
            }
            check.expires_after(std::chrono::milliseconds(20));
            check.async_wait([&](boost::system::error_code error) {
                if (!error)
                    stopWhenIdle();
            });
        };
        boost::asio::signal_set signals(io, SIGTERM, SIGINT);
        // On SIGTERM or SIGINT the server is shut down and stopBy is set kDrainTime ahead before
        // polling begins. It must be set first, because a default time point has long passed and
        // would stop io at once.
        signals.async_wait([&](boost::system::error_code error, int) {
            if (error)
                return;
            server.shutdown();
            stopBy = std::chrono::steady_clock::now() + kDrainTime;
            stopWhenIdle();
        });

        std::printf("listening on %s\n", where.c_str());
        std::fflush(stdout);
        // Returns once the signal has come and every connection has closed (or the drain ran out).
        io.run();
        // Waits for work already posted to the worker thread before the objects that work uses are
        // destroyed.
        workers.join();
    }
    curl_global_cleanup();
    return 0;
}
