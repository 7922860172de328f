#pragma once

namespace velloria {

// Whether the machine can reach the internet right now, asked before a request that would
// otherwise keep a person waiting for nothing. Behind an interface so tests decide the answer.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool isOnline() const = 0;
};

// The system's own view through QNetworkInformation. Where no backend can tell (none is installed,
// or it does not know yet), the machine counts as online and a request fails on its own.
class NetworkReachability final : public Reachability {
public:
    bool isOnline() const override;
};

} // namespace velloria
