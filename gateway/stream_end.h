#pragma once

#include <string_view>

namespace velloria::gateway {

// Whether an event of a streamed chat completion says the answer is complete: "data: [DONE]", or
// a chunk whose choice has a finish_reason. Every event passes through it, so it only looks for
// the markers, and parses an event only when a finish_reason in it may be something else than null.
class StreamEnd {
public:
    // Finished: a finish_reason (a last chunk with the usage figures may follow); Done: "[DONE]",
    // after which nothing more comes.
    enum class Mark { None, Finished, Done };

    static Mark of(std::string_view event);
};

} // namespace velloria::gateway
