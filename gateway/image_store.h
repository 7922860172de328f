#pragma once

#include "result.h"

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velloria::gateway {

class FilePieces;

// The folder of generated pictures, shared by every copy of the gateway: each picture gets a
// new random name and appears there whole (written aside, then renamed into place).
class ImageStore {
public:
    static constexpr std::size_t kMaxPictureBytes = 32 << 20;

    explicit ImageStore(std::string folder);

    // A new random name for a picture (32 hex digits and ".png", whatever the picture's type),
    // or nullopt when the system has no randomness to give.
    static std::optional<std::string> newName();

    // Creates the folder when missing.
    Result<bool> prepare() const;
    // The new picture's file name.
    Result<std::string> save(std::string_view bytes) const;
    // Deletes the pictures older than maxAge, then the oldest ones while all of them together
    // take more than maxBytes, and pieces of pictures left half-written for longer than maxAge;
    // returns how many files went. Safe while other copies save and serve pictures.
    std::size_t sweep(std::chrono::seconds maxAge, std::uintmax_t maxBytes) const;
    // A stored picture, to be read piece by piece on `workers` and handed to `io`.
    Result<std::shared_ptr<FilePieces>> open(const std::string &name, boost::asio::any_io_executor workers,
                                             boost::asio::any_io_executor io) const;

private:
    std::string m_folder;
};

} // namespace velloria::gateway
