#pragma once

#include "exchange.h"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velloria::gateway {

// A file given as an answer's body a piece at a time. Pieces are read on the worker pool: a
// piece of a cold file, or of one on a network share, can take milliseconds to read, which the
// I/O thread would take from every other client.
class FilePieces : public BodySource, public std::enable_shared_from_this<FilePieces> {
public:
    // Opens a regular file of at most maxBytes, not through a symbolic link.
    static Result<std::shared_ptr<FilePieces>> open(const std::string &path, std::uint64_t maxBytes,
                                                    boost::asio::any_io_executor workers,
                                                    boost::asio::any_io_executor io);

    FilePieces(int fd, std::uint64_t size, boost::asio::any_io_executor workers,
               boost::asio::any_io_executor io);
    ~FilePieces() override;
    FilePieces(const FilePieces &) = delete;
    FilePieces &operator=(const FilePieces &) = delete;

    std::uint64_t size() const { return m_size; }
    // Up to `bytes` from the file's start, read at once, for telling what the file holds.
    std::string start(std::size_t bytes) const;
    void next(std::size_t maxBytes, Deliver deliver) override;

private:
    Result<std::string> read(std::size_t maxBytes);

    int m_fd;
    std::uint64_t m_size;
    // Touched on the worker pool only; one piece is asked for at a time.
    std::uint64_t m_offset = 0;
    boost::asio::any_io_executor m_workers;
    boost::asio::any_io_executor m_io;
};

} // namespace velloria::gateway
