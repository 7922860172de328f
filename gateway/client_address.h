#pragma once

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velloria::gateway {

// Who a request comes from, for rate limits and connection caps. Behind trusted reverse proxies
// it is the rightmost address of their header that is not one of them: each proxy appends the
// address it was reached from, so only that end of the list can be believed. IPv6 clients are
// taken by their /64, which one subscriber usually holds whole.
class ClientAddress {
public:
    struct Network {
        boost::asio::ip::address base;
        unsigned prefix = 0;
    };
    // "10.0.0.0/8", "2001:db8::/32", or one address ("::1" is ::1/128); nullopt when it is none
    // of these. "10.1.2.3/8" is 10.0.0.0/8.
    static std::optional<Network> network(std::string_view entry);

    // trustedProxies: entries as network() reads them; the configuration refuses any other.
    explicit ClientAddress(const std::vector<std::string> &trustedProxies);

    // headerValues: every line of the address header in order, each a comma-separated list; they
    // count only when the peer itself is a trusted proxy.
    std::string resolve(const boost::asio::ip::address &peer,
                        const std::vector<std::string_view> &headerValues) const;
    bool trusted(const boost::asio::ip::address &address) const;

    // The address as text, or its /64 network for IPv6; IPv4-mapped IPv6 is taken as IPv4.
    static std::string bucket(const boost::asio::ip::address &address);

private:
    std::vector<Network> m_trusted;
};

} // namespace velloria::gateway
