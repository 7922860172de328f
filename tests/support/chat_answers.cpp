/*
 * Builds, as text, what a fake OpenAI-style chat endpoint sends back: a JSON-escaped string, one
 * streamed chunk event, the closing event followed by "[DONE]", and a whole non-streamed
 * completion. Each function concatenates fixed JSON around its arguments and checks nothing, so an
 * argument that is meant as JSON must already be valid JSON.
 */
#include "chat_answers.h"

#include <cstdio>

namespace velloria::test {

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    // Reading the bytes as unsigned keeps UTF-8 bytes above 0x7f out of the control-character
    // branch, so multi-byte characters pass through unchanged.
    for (const unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string chatChunkEvent(const std::string &delta, const char *finishReason)
{
    return "data: {\"id\":\"chatcmpl-fake\",\"object\":\"chat.completion.chunk\",\"created\":0,"
           "\"model\":\"fake-model\",\"choices\":[{\"index\":0,\"delta\":"
           + delta + ",\"finish_reason\":" + finishReason + "}]}\n\n";
}

std::string chatStreamEnd()
{
    return chatChunkEvent("{}", "\"stop\"") + "data: [DONE]\n\n";
}

std::string chatCompletion(const std::string &text)
{
    return "{\"id\":\"chatcmpl-fake\",\"object\":\"chat.completion\",\"created\":0,"
           "\"model\":\"fake-model\",\"choices\":[{\"index\":0,\"message\":{\"role\":"
           "\"assistant\",\"content\":"
           + jsonString(text)
           + "},\"finish_reason\":\"stop\"}],\"usage\":{\"prompt_tokens\":1,"
             "\"completion_tokens\":1,\"total_tokens\":2}}";
}

} // namespace velloria::test
