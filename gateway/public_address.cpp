#include "public_address.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velloria::gateway {

namespace {

struct Network {
    std::uint32_t base;
    int bits;
};

bool isPublicV4(const boost::asio::ip::address_v4 &address)
{
    static constexpr std::array<Network, 12> kNotPublic{{
        {0x00000000, 8},  // "this network", unspecified
        {0x0a000000, 8},  // private
        {0x64400000, 10}, // carrier-grade NAT
        {0x7f000000, 8},  // loopback
        {0xa9fe0000, 16}, // link-local
        {0xac100000, 12}, // private
        {0xc0000000, 24}, // protocol assignments
        {0xc0000200, 24}, // documentation
        {0xc0a80000, 16}, // private
        {0xc6120000, 15}, // benchmarking
        {0xe0000000, 4},  // multicast
        {0xf0000000, 4},  // reserved, broadcast
    }};
    const std::uint32_t value = address.to_uint();
    for (const Network &network : kNotPublic) {
        const std::uint32_t mask = ~std::uint32_t(0) << (32 - network.bits);
        if ((value & mask) == network.base)
            return false;
    }
    return true;
}

bool isPublicV6(const boost::asio::ip::address_v6 &address)
{
    const boost::asio::ip::address_v6::bytes_type b = address.to_bytes();
    if (address.is_v4_mapped())
        return isPublicV4(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address));
    // NAT64's well-known prefix 64:ff9b::/96 reaches the IPv4 address in its last four bytes.
    static constexpr std::array<unsigned char, 12> kNat64{0x00, 0x64, 0xff, 0x9b};
    if (std::equal(kNat64.begin(), kNat64.end(), b.begin()))
        return isPublicV4(boost::asio::ip::address_v4({b[12], b[13], b[14], b[15]}));
    if (address.is_unspecified() || address.is_loopback() || address.is_multicast())
        return false;
    // fe80::/10 link-local, fec0::/10 old site-local, fc00::/7 unique local.
    if (b[0] == 0xfe && (b[1] & 0x80) == 0x80)
        return false;
    if ((b[0] & 0xfe) == 0xfc)
        return false;
    // The rest of ::/8 is reserved (IPv4-compatible addresses among them); 2001:db8::/32 is for
    // documentation.
    if (b[0] == 0)
        return false;
    return !(b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0d && b[3] == 0xb8);
}

} // namespace

bool isPublicAddress(const boost::asio::ip::address &address)
{
    return address.is_v4() ? isPublicV4(address.to_v4()) : isPublicV6(address.to_v6());
}

} // namespace velloria::gateway
