/*
 * Checks that ClientAddress, given trusted proxy ranges, picks a request's client from its peer
 * address and its forwarding header lines. Each case gives the peer, the header lines in order and
 * the expected answer. For a trusted peer the header is walked from the right, past trusted
 * addresses, to the first other one; a peer outside the ranges is itself the answer and its header
 * is ignored. Ports are dropped, IPv4-mapped addresses come back as IPv4 and other IPv6 clients
 * are cut to their /64.
 */
#include "client_address.h"

#include <gtest/gtest.h>

namespace velloria::gateway {
namespace {

namespace ip = boost::asio::ip;

TEST(ClientAddress, TakesTheRightmostAddressNoTrustedProxyAdded)
{
    const ClientAddress addresses({"127.0.0.0/8", "::1", "10.0.0.0/8", "2001:db8:ff::/48"});
    const struct {
        const char *peer;
        std::vector<std::string_view> header;
        const char *client;
    } cases[] = {
        {"127.0.0.1", {}, "127.0.0.1"},
        {"127.0.0.1", {"203.0.113.1"}, "203.0.113.1"},
        {"127.0.0.1", {"198.51.100.7, 203.0.113.1"}, "203.0.113.1"},
        {"127.0.0.1", {"198.51.100.7, 203.0.113.1, 10.1.2.3"}, "203.0.113.1"},
        {"127.0.0.1", {"198.51.100.7", "203.0.113.1,10.1.2.3"}, "203.0.113.1"},
        {"127.0.0.1", {"203.0.113.1", "10.1.2.3, "}, "203.0.113.1"},
        {"127.0.0.1", {"10.1.2.3, 10.4.5.6"}, "10.1.2.3"},
        {"127.0.0.1", {"203.0.113.1, garbage, 10.1.2.3"}, "10.1.2.3"},
        {"127.0.0.1", {"203.0.113.1:4711"}, "203.0.113.1"},
        {"127.0.0.1", {"[2001:db8:1:2::7]:4711"}, "2001:db8:1:2::/64"},
        {"127.0.0.1", {"2001:db8:1:2:aaaa::1, 2001:db8:ff:1::2"}, "2001:db8:1:2::/64"},
        {"127.0.0.1", {"::ffff:203.0.113.9"}, "203.0.113.9"},
        {"::1", {"203.0.113.1"}, "203.0.113.1"},
        {"::ffff:127.0.0.1", {"203.0.113.1"}, "203.0.113.1"},
        {"203.0.113.50", {"198.51.100.7"}, "203.0.113.50"},
        {"2001:db8:5:6:1:2:3:4", {"198.51.100.7"}, "2001:db8:5:6::/64"},
        {"::ffff:203.0.113.50", {}, "203.0.113.50"},
    };
    for (const auto &c : cases) {
        // Only feeds the failure message, with each line in brackets so empty or trailing parts
        // show.
        std::string header;
        for (const std::string_view line : c.header)
            header += "[" + std::string(line) + "]";
        EXPECT_EQ(addresses.resolve(ip::make_address(c.peer), c.header), c.client) << c.peer << " " << header;
    }
}

} // namespace
} // namespace velloria::gateway
