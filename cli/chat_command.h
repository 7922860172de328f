#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "chat PROMPT": asks the chat service (chatServiceUrl, with the service key) and prints the
// answer piece by piece as it streams in; a failure, even after some pieces, prints its
// description on stderr and exits 1.
CliCommand chatCommand();

} // namespace velloria::cli
