/*
 * Checks isPublicAddress on IPv4 and IPv6 addresses picked on both sides of the edges of
 * non-public ranges: unspecified, loopback, private, link-local, shared, multicast, broadcast,
 * unique-local and documentation blocks. IPv4 addresses written inside IPv6 forms, mapped or under
 * the NAT64 prefix, are public only when the embedded IPv4 address is.
 */
#include "public_address.h"

#include <gtest/gtest.h>

namespace velloria::gateway {
namespace {

TEST(PublicAddress, RefusesEveryNetworkThatIsNotThePublicInternet)
{
    const struct {
        const char *address;
        bool isPublic;
    } cases[] = {
        {"93.184.216.34", true},   {"8.8.8.8", true},           {"2606:4700::1111", true},
        {"100.63.255.255", true},  {"100.128.0.0", true},       {"172.32.0.1", true},
        {"0.0.0.0", false},        {"127.0.0.1", false},        {"127.255.0.9", false},
        {"10.1.2.3", false},       {"172.16.0.1", false},       {"172.31.255.255", false},
        {"192.168.1.1", false},    {"169.254.169.254", false},  {"100.64.0.1", false},
        {"100.127.255.255", false}, {"224.0.0.1", false},       {"255.255.255.255", false},
        {"::", false},             {"::1", false},              {"fe80::1", false},
        {"febf::1", false},        {"fc00::1", false},          {"fd12:3456::1", false},
        {"ff02::1", false},        {"::ffff:127.0.0.1", false}, {"::ffff:10.0.0.1", false},
        {"::ffff:169.254.169.254", false}, {"::ffff:8.8.8.8", true}, {"64:ff9b::a00:1", false},
        {"64:ff9b::808:808", true}, {"::127.0.0.1", false},     {"2001:db8::1", false},
    };
    // make_address parses either family from its text, so one table holds both, and a failure
    // prints the literal.
    for (const auto &c : cases)
        EXPECT_EQ(isPublicAddress(boost::asio::ip::make_address(c.address)), c.isPublic) << c.address;
}

} // namespace
} // namespace velloria::gateway
