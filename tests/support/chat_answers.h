#pragma once

#include <string>

namespace velloria::test {

// The wire forms of an OpenAI-compatible chat provider's answers, shared by the test providers.

// `text` as a JSON string literal, quotes included.
std::string jsonString(const std::string &text);
// One server-sent event of a streamed answer: `delta` and `finishReason` are JSON
// ("{\"content\":\"Hi\"}", "null").
std::string chatChunkEvent(const std::string &delta, const char *finishReason);
// The streamed answer's last event and the end marker.
std::string chatStreamEnd();
// A whole, non-streamed answer whose message is `text`.
std::string chatCompletion(const std::string &text);

} // namespace velloria::test
