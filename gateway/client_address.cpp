#include "client_address.h"

#include <boost/asio/ip/network_v4.hpp>
#include <boost/asio/ip/network_v6.hpp>

#include <algorithm>
#include <charconv>
#include <optional>

namespace velloria::gateway {

namespace net = boost::asio;

namespace {

net::ip::address unmapped(const net::ip::address &address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    return address;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "192.0.2.1", "2001:db8::1", and the forms with a port some proxies write: "192.0.2.1:4711",
// "[2001:db8::1]:4711".
std::optional<net::ip::address> parsed(std::string_view text)
{
    text = trimmed(text);
    // Longer text is refused before any parsing, which bounds the work done on any header value.
    if (text.size() > 64)
        return std::nullopt;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        text = text.substr(1, close - 1);
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        text = text.substr(0, text.find(':'));
    }
    boost::system::error_code error;
    const net::ip::address address = net::ip::make_address(std::string(text), error);
    if (error)
        return std::nullopt;
    return unmapped(address);
}

bool within(const net::ip::address &address, const net::ip::address &base, unsigned prefix)
{
    // An IPv4 address never falls in an IPv6 network, nor the other way round.
    if (address.is_v4() != base.is_v4())
        return false;
    if (address.is_v4())
        return net::ip::make_network_v4(address.to_v4(), prefix).network() == base.to_v4();
    return net::ip::make_network_v6(address.to_v6(), prefix).network() == base.to_v6();
}

} // namespace

std::optional<ClientAddress::Network> ClientAddress::network(std::string_view entry)
{
    const std::size_t slash = entry.find('/');
    boost::system::error_code error;
    // With no slash, substr takes the whole entry and the prefix stays at full length, so the
    // entry is a single host.
    const net::ip::address address = net::ip::make_address(std::string(entry.substr(0, slash)), error);
    if (error)
        return std::nullopt;
    const net::ip::address plain = unmapped(address);
    const unsigned bits = plain.is_v4() ? 32 : 128;
    unsigned prefix = bits;
    if (slash != std::string_view::npos) {
        const std::string_view digits = entry.substr(slash + 1);
        const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
        if (failed != std::errc() || end != digits.data() + digits.size() || digits.empty() || prefix > bits)
            return std::nullopt;
    }
    // The base is kept as the network itself, so "10.1.2.3/8" means 10.0.0.0/8.
    const net::ip::address base =
        plain.is_v4() ? net::ip::address(net::ip::make_network_v4(plain.to_v4(), prefix).network())
                      : net::ip::address(net::ip::make_network_v6(plain.to_v6(), prefix).network());
    return Network{base, prefix};
}

ClientAddress::ClientAddress(const std::vector<std::string> &trustedProxies)
{
    for (const std::string &entry : trustedProxies) {
        // An entry that does not parse is skipped without a word.
        if (const std::optional<Network> trusted = network(entry))
            m_trusted.push_back(*trusted);
    }
}

bool ClientAddress::trusted(const net::ip::address &address) const
{
    const net::ip::address plain = unmapped(address);
    return std::any_of(m_trusted.begin(), m_trusted.end(),
                       [&](const Network &network) { return within(plain, network.base, network.prefix); });
}

std::string ClientAddress::resolve(const net::ip::address &peer,
                                   const std::vector<std::string_view> &headerValues) const
{
    net::ip::address client = unmapped(peer);
    // When the peer is not trusted, the headers are ignored, so a client cannot name itself
    // another address.
    if (headerValues.empty() || !trusted(client))
        return bucket(client);
    // From the right: each trusted hop names the one before it. The first hop that is not trusted
    // is the client; an entry that is no address ends the walk at the last hop that named it.
    for (auto line = headerValues.rbegin(); line != headerValues.rend(); ++line) {
        std::string_view rest = *line;
        while (!rest.empty()) {
            // Within one header line the entries are taken right to left too, e.g. "a, b" checks b
            // before a.
            const std::size_t comma = rest.rfind(',');
            const std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
            // Blank entries such as the gap in "a,,b" are skipped and do not end the walk.
            if (trimmed(entry).empty())
                continue;
            const std::optional<net::ip::address> hop = parsed(entry);
            if (!hop)
                return bucket(client);
            client = *hop;
            if (!trusted(client))
                return bucket(client);
        }
    }
    return bucket(client);
}

std::string ClientAddress::bucket(const net::ip::address &address)
{
    const net::ip::address plain = unmapped(address);
    if (plain.is_v4())
        return plain.to_string();
    // All addresses in one /64 give the same key, e.g. 2001:db8::1 and 2001:db8::2 both give
    // "2001:db8::/64".
    return net::ip::make_network_v6(plain.to_v6(), 64).canonical().to_string();
}

} // namespace velloria::gateway
