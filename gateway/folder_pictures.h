#pragma once

#include "image_store.h"
#include "image_sweeper.h"
#include "picture_store.h"

#include <boost/asio/thread_pool.hpp>

namespace velloria::gateway {

// Pictures kept as files in a folder (shared storage when several copies run), written and read
// on the worker pool, and swept there within their age and size limits.
class FolderPictures : public PictureStore {
public:
    FolderPictures(const ImageStore &images, std::chrono::seconds maxAge, std::uintmax_t maxBytes,
                   boost::asio::any_io_executor io, boost::asio::thread_pool &workers);

    bool available() const override { return true; }
    void save(std::string bytes, Saved done) override;
    void open(const std::string &name, Opened done) override;

private:
    const ImageStore &m_images;
    boost::asio::any_io_executor m_io;
    boost::asio::thread_pool &m_workers;
    ImageSweeper m_sweeper;
};

} // namespace velloria::gateway
