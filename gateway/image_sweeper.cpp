/*
 * Runs ImageStore::sweep on the worker pool once at start, then every kInterval through a timer
 * that re-arms itself, and on demand through sweepSoon, which folds every call made before the
 * queued sweep begins into that one sweep.
 */
#include "image_sweeper.h"

#include "image_store.h"

#include <boost/asio/post.hpp>

namespace velloria::gateway {

namespace {

constexpr auto kInterval = std::chrono::minutes(5);

} // namespace

ImageSweeper::ImageSweeper(const ImageStore &images, std::chrono::seconds maxAge, std::uintmax_t maxBytes,
                           boost::asio::any_io_executor io, boost::asio::thread_pool &workers)
    : m_images(images), m_maxAge(maxAge), m_maxBytes(maxBytes), m_timer(std::move(io)), m_workers(workers)
{
}

void ImageSweeper::start()
{
    sweepSoon();
    scheduleNext();
}

void ImageSweeper::scheduleNext()
{
    m_timer.expires_after(kInterval);
    m_timer.async_wait([this](boost::system::error_code error) {
        // Aborted when the gateway stops: `this` may be gone then.
        if (error)
            return;
        sweepSoon();
        scheduleNext();
    });
}

void ImageSweeper::sweepSoon()
{
    if (m_queued.exchange(true))
        return;
    boost::asio::post(m_workers, [this] {
        // Cleared before sweeping, so a picture saved while a sweep runs still queues another one.
        m_queued = false;
        m_images.sweep(m_maxAge, m_maxBytes);
    });
}

} // namespace velloria::gateway
