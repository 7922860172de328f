#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace velloria::gateway {

// A cap on the calls to the provider that run at once. A call holds its slot until the last
// holder lets go of it, on whichever thread that happens.
class CallLimit {
public:
    class Slot {
    public:
        explicit Slot(std::atomic<std::int64_t> &taken) : m_taken(taken) {}
        ~Slot() { --m_taken; }
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

    private:
        std::atomic<std::int64_t> &m_taken;
    };

    explicit CallLimit(std::int64_t max) : m_max(max) {}

    // A slot, or null when all are taken. The limit must outlive its slots.
    std::shared_ptr<Slot> take();

private:
    std::int64_t m_max;
    std::atomic<std::int64_t> m_taken{0};
};

} // namespace velloria::gateway
