#pragma once

#include "picture_store.h"

#include <chrono>

namespace velloria::gateway {

class RedisLink;

// Pictures kept in Redis for every copy to serve, each under its name with an expiry. A picture
// is written in pieces to a key of its own and renamed into place, so it appears whole or not at
// all; it is read back in pieces too, so no command holds the connection long and no piece waits
// on another copy's large one.
class RedisPictures : public PictureStore {
public:
    static constexpr std::size_t kPieceBytes = 256 * 1024;

    RedisPictures(std::shared_ptr<RedisLink> link, std::chrono::seconds maxAge);

    bool available() const override;
    void save(std::string bytes, Saved done) override;
    void open(const std::string &name, Opened done) override;

private:
    std::shared_ptr<RedisLink> m_link;
    std::chrono::seconds m_maxAge;
};

} // namespace velloria::gateway
