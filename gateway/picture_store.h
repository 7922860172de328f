#pragma once

#include "exchange.h"
#include "result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velloria::gateway {

// A stored picture ready to be sent: its size, its first bytes (which tell its type) and the
// rest given piece by piece.
struct StoredPicture {
    std::uint64_t size = 0;
    std::string start;
    std::shared_ptr<BodySource> body;
};

// Where generated pictures are kept for every copy of the gateway to serve, under new random
// names. Used on the I/O thread; answers come on the I/O thread.
class PictureStore {
public:
    using Saved = std::function<void(Result<std::string> name)>;
    using Opened = std::function<void(Result<StoredPicture> picture)>;

    virtual ~PictureStore() = default;

    // False while pictures can be neither kept nor served (a shared store that is away).
    virtual bool available() const = 0;
    virtual void save(std::string bytes, Saved done) = 0;
    // A failure when no picture has that name (or, with available() false, none can be read).
    virtual void open(const std::string &name, Opened done) = 0;
};

} // namespace velloria::gateway
