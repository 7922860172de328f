#pragma once

#include "result.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace velloria::gateway {

// The folder of generated pictures, shared by every copy of the gateway: each picture gets a
// new random name and appears there whole (written aside, then renamed into place).
class ImageStore {
public:
    static constexpr std::size_t kMaxPictureBytes = 32 << 20;

    explicit ImageStore(std::string folder);

    // Creates the folder when missing.
    Result<bool> prepare() const;
    // The new picture's file name.
    Result<std::string> save(std::string_view bytes) const;
    Result<std::string> load(const std::string &name) const;
    // Deletes the pictures older than maxAge, then the oldest ones while all of them together
    // take more than maxBytes, and pieces of pictures left half-written for longer than maxAge;
    // returns how many files went. Safe while other copies save and serve pictures.
    std::size_t sweep(std::chrono::seconds maxAge, std::uintmax_t maxBytes) const;

private:
    std::string m_folder;
};

} // namespace velloria::gateway
