/*
 * Decides whether one event of a streamed chat completion ends the answer. StreamEnd::of first
 * runs cheap text scans for "[DONE]" and for a finish_reason whose value may not be null. Only
 * when one of them hits does it rebuild the event's data from its "data:" lines and compare that
 * data to "[DONE]". For a possible finish, it then parses the data as JSON to confirm a non-null
 * finish_reason in some choice.
 */
#include "stream_end.h"

#include <boost/json.hpp>

namespace velloria::gateway {

namespace json = boost::json;

namespace {

constexpr std::string_view kFinishReason = "\"finish_reason\"";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether some "finish_reason" key in the text may have a value other than null. Text that only
// looks like one (inside a string) is sorted out by the parse that follows.
bool mayFinish(std::string_view text)
{
    for (std::size_t at = text.find(kFinishReason); at != std::string_view::npos;
         at = text.find(kFinishReason, at + 1)) {
        std::size_t i = at + kFinishReason.size();
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i == text.size() || text[i] != ':')
            continue;
        ++i;
        while (i < text.size() && isSpace(text[i]))
            ++i;
        // substr clamps at the end, so a key at the very end of the text gives a short text that
        // is not "null" and counts as a maybe. A null value moves the search on to the next key.
        if (text.substr(i, 4) != "null")
            return true;
    }
    return false;
}

// The event's data: its "data:" lines' values joined by newlines, as a client reads them.
std::string dataOf(std::string_view event)
{
    std::string data;
    bool first = true;
    while (!event.empty()) {
        std::size_t end = event.find_first_of("\r\n");
        if (end == std::string_view::npos)
            end = event.size();
        std::string_view line = event.substr(0, end);
        event.remove_prefix(end);
        // A "\r\n" pair ends one line, not two, so it is removed whole; a lone "\r" or "\n" takes
        // one character.
        if (event.substr(0, 2) == "\r\n")
            event.remove_prefix(2);
        else if (!event.empty())
            event.remove_prefix(1);
        // Other fields, comments, and a line such as "data" without a colon add nothing to the
        // data.
        if (line.substr(0, 5) != "data:")
            continue;
        line.remove_prefix(5);
        // Only one space after the colon is dropped, so "data:  x" gives " x".
        if (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        if (!first)
            data += '\n';
        data.append(line);
        first = false;
    }
    return data;
}

bool hasFinishReason(const std::string &data)
{
    std::error_code error;
    const json::value value = json::parse(data, error);
    const json::object *chunk = error ? nullptr : value.if_object();
    const json::value *choices = chunk ? chunk->if_contains("choices") : nullptr;
    if (!choices || !choices->is_array())
        return false;
    for (const json::value &choice : choices->get_array()) {
        const json::object *c = choice.if_object();
        const json::value *reason = c ? c->if_contains("finish_reason") : nullptr;
        if (reason && !reason->is_null())
            return true;
    }
    return false;
}

} // namespace

StreamEnd::Mark StreamEnd::of(std::string_view event)
{
    // A bare find is enough to rule an event out, since an event without this text cannot be Done.
    const bool done = event.find("[DONE]") != std::string_view::npos;
    const bool finishing = mayFinish(event);
    if (!done && !finishing)
        return Mark::None;
    const std::string data = dataOf(event);
    if (data == "[DONE]")
        return Mark::Done;
    // An event that holds "[DONE]" somewhere but whose data is something else counts only when it
    // also has a real finish_reason.
    return finishing && hasFinishReason(data) ? Mark::Finished : Mark::None;
}

} // namespace velloria::gateway
