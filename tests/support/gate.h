#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velloria::test {

// Holds slow server handlers until the test ends, so the server thread can join at once.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // True once the gate is open; false when the time passed first.
    bool waitFor(std::chrono::milliseconds time)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, time, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

} // namespace velloria::test
