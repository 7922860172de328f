#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "ask [--api URL] PROMPT": sends the text request (to apiUrl from the remote settings unless
// --api is given) and prints the answer; a failure prints the app's console line on stderr and
// exits 1.
CliCommand askCommand();

} // namespace velloria::cli
