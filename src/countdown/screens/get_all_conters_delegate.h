#pragma once

namespace velloria {

// What the add/edit screen tells the countdown list: refetch and show the countdowns again.
class GetAllContersDelegate {
public:
    virtual ~GetAllContersDelegate() = default;
    virtual void getAllCounters() = 0;
};

} // namespace velloria
