/*
 * Implements the picture store over an ImageStore folder: saving and opening run on the worker
 * pool, each result is posted back to the I/O thread for its callback, and the sweeper started in
 * the constructor is nudged after every successful save.
 */
#include "folder_pictures.h"

#include "file_pieces.h"

#include <boost/asio/post.hpp>

namespace velloria::gateway {

namespace net = boost::asio;

FolderPictures::FolderPictures(const ImageStore &images, std::chrono::seconds maxAge, std::uintmax_t maxBytes,
                               net::any_io_executor io, net::thread_pool &workers)
    : m_images(images), m_io(io), m_workers(workers), m_sweeper(images, maxAge, maxBytes, io, workers)
{
    m_sweeper.start();
}

void FolderPictures::save(std::string bytes, Saved done)
{
    net::post(m_workers, [this, bytes = std::move(bytes), done = std::move(done)]() mutable {
        Result<std::string> name = m_images.save(bytes);
        if (name)
            m_sweeper.sweepSoon();
        net::post(m_io, [done = std::move(done), name = std::move(name)]() mutable { done(std::move(name)); });
    });
}

void FolderPictures::open(const std::string &name, Opened done)
{
    // Opening a file can wait on the disk: it is done off the I/O thread, like the reading.
    net::post(m_workers, [this, name, done = std::move(done)]() mutable {
        Result<std::shared_ptr<FilePieces>> file = m_images.open(name, m_workers.get_executor(), m_io);
        // Starts as a failure carrying the open error, replaced below by the picture when the file
        // opened; the first 16 bytes go along for telling what the file holds.
        Result<StoredPicture> picture = Result<StoredPicture>::failure(file ? std::string() : file.error());
        if (file)
            picture = StoredPicture{(*file)->size(), (*file)->start(16), *file};
        net::post(m_io, [done = std::move(done), picture = std::move(picture)]() mutable { done(std::move(picture)); });
    });
}

} // namespace velloria::gateway
