#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace velloria::gateway {

class ImageStore;

// Keeps the stored pictures within their age and size limits: sweeps the folder on the worker
// pool when started, every few minutes after, and soon after each new picture.
class ImageSweeper {
public:
    ImageSweeper(const ImageStore &images, std::chrono::seconds maxAge, std::uintmax_t maxBytes,
                 boost::asio::any_io_executor io, boost::asio::thread_pool &workers);

    // On the I/O thread.
    void start();
    // One sweep for any number of calls made before it runs; from any thread.
    void sweepSoon();

private:
    void scheduleNext();

    const ImageStore &m_images;
    std::chrono::seconds m_maxAge;
    std::uintmax_t m_maxBytes;
    boost::asio::steady_timer m_timer;
    boost::asio::thread_pool &m_workers;
    std::atomic<bool> m_queued{false};
};

} // namespace velloria::gateway
