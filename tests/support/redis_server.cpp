/*
 * Runs redis-server as a child process on one free loopback port with a temporary folder, and
 * talks to it through hiredis, opening a fresh connection for each command. start() launches it
 * and polls with PING, while stop(), pause() and resume() act on the process. The destructor stops
 * it and deletes the folder.
 */
#include "redis_server.h"

#include "loopback_port.h"
#include "temp_folder.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace velloria::test {

namespace {

// Flattens a reply into text, recursing into arrays with one element per line, so an array of "a"
// and 3 gives "a\n3", and a nested array's elements become further lines.
std::string text(const redisReply &reply)
{
    switch (reply.type) {
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
        return std::string(reply.str, reply.len);
    case REDIS_REPLY_INTEGER: return std::to_string(reply.integer);
    case REDIS_REPLY_NIL: return "(nil)";
    case REDIS_REPLY_ERROR: return "(error) " + std::string(reply.str, reply.len);
    case REDIS_REPLY_ARRAY: {
        std::string lines;
        for (std::size_t i = 0; i < reply.elements; ++i) {
            if (i > 0)
                lines += '\n';
            lines += text(*reply.element[i]);
        }
        return lines;
    }
    default: return "(reply of type " + std::to_string(reply.type) + ")";
    }
}

} // namespace

RedisServer::RedisServer() : m_port(unusedLoopbackPort()), m_folder(makeTempFolder("velloria-redis-")) {}

RedisServer::~RedisServer()
{
    stop();
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

std::string RedisServer::address() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

bool RedisServer::start(int timeoutMs)
{
    // An empty --save value turns snapshots off and appendonly is off, so nothing is written but
    // into the temporary folder.
    std::vector<std::string> arguments{"redis-server", "--port", std::to_string(m_port), "--bind", "127.0.0.1",
                                       "--save", "", "--appendonly", "no", "--dir", m_folder, "--daemonize", "no"};
    if (!m_password.empty()) {
        // From a file of its own, so the password stays off the command line others can read.
        const std::string config = m_folder + "/password.conf";
        std::ofstream(config, std::ios::trunc) << "requirepass \"" << m_password << "\"\n";
        // Inserted right after the program name, where redis-server takes a configuration file
        // path ahead of its options.
        arguments.insert(arguments.begin() + 1, config);
    }
    if (!m_process.start(arguments))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Until the server listens, command() yields a "(no answer: …)" text, so the loop retries
    // every 20 ms until it gets PONG or passes the deadline.
    while (command({"PING"}) != "PONG") {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void RedisServer::stop()
{
    m_process.stop();
}

bool RedisServer::pause()
{
    return m_process.signal(SIGSTOP);
}

bool RedisServer::resume()
{
    return m_process.signal(SIGCONT);
}

std::string RedisServer::command(const std::vector<std::string> &arguments) const
{
    // The two seconds bound the connect here and, through redisSetTimeout, each reply.
    const timeval limit{2, 0};
    const std::unique_ptr<redisContext, decltype(&redisFree)> context(
        redisConnectWithTimeout("127.0.0.1", m_port, limit), &redisFree);
    if (!context || context->err)
        return "(no answer: " + std::string(context ? context->errstr : "no memory") + ")";
    redisSetTimeout(context.get(), limit);
    // AUTH is sent on every connection, because each command opens its own.
    if (!m_password.empty()) {
        const std::unique_ptr<redisReply, decltype(&freeReplyObject)> authenticated(
            static_cast<redisReply *>(redisCommand(context.get(), "AUTH %s", m_password.c_str())), &freeReplyObject);
        if (!authenticated || authenticated->type == REDIS_REPLY_ERROR)
            return "(no answer: AUTH was refused)";
    }
    // Passing lengths with the pointers lets arguments hold spaces, quotes or zero bytes; the
    // pointers stay valid because arguments outlives the call.
    std::vector<const char *> argv;
    std::vector<std::size_t> lengths;
    for (const std::string &argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    const std::unique_ptr<redisReply, decltype(&freeReplyObject)> reply(
        static_cast<redisReply *>(redisCommandArgv(context.get(), int(argv.size()), argv.data(), lengths.data())),
        &freeReplyObject);
    if (!reply)
        return "(no answer: " + std::string(context->errstr) + ")";
    return text(*reply);
}

} // namespace velloria::test
