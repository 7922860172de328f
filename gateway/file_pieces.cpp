/*
 * Serves a regular file as an answer body: open() checks the file and its size, start() reads the
 * head at once, and each next() reads the following piece on the worker pool and posts it back to
 * the I/O thread. read() alone advances the offset, so pieces come in order while one next() is
 * outstanding.
 */
#include "file_pieces.h"

#include "gateway_config.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velloria::gateway {

namespace {

ssize_t readAt(int fd, char *into, std::size_t bytes, std::uint64_t offset)
{
    for (;;) {
        // pread takes the offset explicitly, leaving the descriptor's position untouched;
        // interrupted calls are retried.
        const ssize_t n = ::pread(fd, into, bytes, off_t(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

} // namespace

Result<std::shared_ptr<FilePieces>> FilePieces::open(const std::string &path, std::uint64_t maxBytes,
                                                     boost::asio::any_io_executor workers,
                                                     boost::asio::any_io_executor io)
{
    using Failure = Result<std::shared_ptr<FilePieces>>;
    const Result<int> opened = openRegularFile(path, false);
    if (!opened)
        return Failure::failure(opened.error());
    struct stat info {};
    // A failed fstat also closes the descriptor and fails.
    if (::fstat(*opened, &info) != 0 || std::uint64_t(info.st_size) > maxBytes) {
        ::close(*opened);
        return Failure::failure(path + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    return std::make_shared<FilePieces>(*opened, std::uint64_t(info.st_size), std::move(workers), std::move(io));
}

FilePieces::FilePieces(int fd, std::uint64_t size, boost::asio::any_io_executor workers,
                       boost::asio::any_io_executor io)
    : m_fd(fd), m_size(size), m_workers(std::move(workers)), m_io(std::move(io))
{
}

FilePieces::~FilePieces()
{
    ::close(m_fd);
}

std::string FilePieces::start(std::size_t bytes) const
{
    std::string head(std::size_t(std::min<std::uint64_t>(bytes, m_size)), '\0');
    const ssize_t n = readAt(m_fd, head.data(), head.size(), 0);
    head.resize(n > 0 ? std::size_t(n) : 0);
    return head;
}

void FilePieces::next(std::size_t maxBytes, Deliver deliver)
{
    // Capturing shared_from_this keeps the object and its descriptor alive until the worker's read
    // has run.
    boost::asio::post(m_workers, [self = shared_from_this(), maxBytes, deliver = std::move(deliver)]() mutable {
        Result<std::string> piece = self->read(maxBytes);
        boost::asio::post(self->m_io, [piece = std::move(piece), deliver = std::move(deliver)]() mutable {
            deliver(std::move(piece));
        });
    });
}

Result<std::string> FilePieces::read(std::size_t maxBytes)
{
    // Sized to what remains: m_size 100, m_offset 96 and maxBytes 64 give 4 bytes; at the end it
    // is 0, pread returns 0 and the piece fails as ended early.
    std::string piece(std::size_t(std::min<std::uint64_t>(maxBytes, m_size - std::min(m_offset, m_size))), '\0');
    const ssize_t n = readAt(m_fd, piece.data(), piece.size(), m_offset);
    if (n <= 0)
        return Result<std::string>::failure(n < 0 ? "the file cannot be read" : "the file ended early");
    piece.resize(std::size_t(n));
    m_offset += std::uint64_t(n);
    return piece;
}

} // namespace velloria::gateway
