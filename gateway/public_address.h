#pragma once

#include <boost/asio/ip/address.hpp>

namespace velloria::gateway {

// Whether an address is one on the public internet: not this machine, a private or link-local
// network, carrier-grade NAT, multicast, unspecified or reserved, also when an IPv6 address
// carries such an IPv4 address (mapped or NAT64). Picture addresses the provider hands out must
// be public, so that no answer of its can make the gateway fetch from the networks behind it.
bool isPublicAddress(const boost::asio::ip::address &address);

} // namespace velloria::gateway
