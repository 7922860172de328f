/*
 * Turns an UpstreamResult into a ProviderFailure. Transport failures map by their kind, and HTTP
 * failures map by the provider's status. The provider's own error text is appended to the log
 * reason only where the answer is not about credentials.
 */
#include "provider_failure.h"

#include "upstream_answer.h"
#include "upstream_client.h"

namespace velloria::gateway {

namespace {

// The provider's words for the log: short, and never from an answer about credentials.
std::string said(const UpstreamResult &result)
{
    std::string message = UpstreamAnswer::errorMessage(result.body);
    // Capped at 80 bytes so the log line stays short.
    if (message.size() > 80)
        message.resize(80);
    return message.empty() ? std::string() : ": " + message;
}

} // namespace

ProviderFailure ProviderFailure::of(const UpstreamResult &result, bool passRequestErrors)
{
    using Failure = UpstreamResult::Failure;
    switch (result.failure) {
    case Failure::TimedOut: return {504, "the AI provider did not answer in time", "provider timed out"};
    case Failure::Unreachable:
        return {502, "the AI provider could not be reached", "provider unreachable: " + result.error};
    case Failure::NotAllowed:
        return {502, "the AI provider's picture is at an address that is not allowed",
                "picture address not allowed: " + result.error};
    case Failure::TooLarge:
        return {502, "the AI provider sent an unusable answer", "provider " + result.error};
    case Failure::Failed: return {502, "the AI provider failed", "provider failed: " + result.error};
    case Failure::None: break;
    }
    // Example: a 429 whose body yields "Rate limit reached" gives the caller a 502 and the log the
    // reason "provider HTTP 429: Rate limit reached".
    const std::string status = "provider HTTP " + std::to_string(result.status);
    // The provider's words about the gateway's credentials may quote part of its key.
    if (result.status == 401 || result.status == 403)
        return {502, "the AI provider refused the gateway's credentials", status};
    // Only with passRequestErrors does a 400 stay a 400 with the provider's words; otherwise it
    // falls through to the generic 502.
    if (result.status == 400 && passRequestErrors) {
        const std::string message = UpstreamAnswer::errorMessage(result.body);
        return {400, message.empty() ? "the AI provider refused the request" : message, status};
    }
    if (result.status == 429)
        return {502, "the AI provider is busy; try again later", status + said(result)};
    return {502, "the AI provider failed", status + said(result)};
}

} // namespace velloria::gateway
