#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace velloria::gateway {

// The caps on open client connections: in all, and from one address (bucket of ClientAddress).
class ConnectionLimits {
public:
    // Descriptors kept aside for what is not a client connection: the listening socket, the
    // event loop's own, idle provider connections kept for reuse, configuration and key files.
    static constexpr std::uint64_t kReservedDescriptors = 64;

    // The most client connections `fileLimit` descriptors carry: each may also hold a provider
    // connection or a stored picture's file while it is answered.
    static std::size_t descriptorCap(std::uint64_t fileLimit);

    ConnectionLimits(std::size_t total, std::size_t perAddress);

    // Counts a new connection from `bucket`, or in the total alone when `bucket` is empty (a
    // trusted proxy, which carries many clients); false (and not counted) past a cap.
    bool open(const std::string &bucket);
    void close(const std::string &bucket);
    std::size_t total() const { return m_open; }

private:
    std::size_t m_total;
    std::size_t m_perAddress;
    std::size_t m_open = 0;
    std::unordered_map<std::string, std::size_t> m_byAddress;
};

} // namespace velloria::gateway
