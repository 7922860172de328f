#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "generate [--api URL] [--out-dir DIR] PROMPT": checks the description as the app does, sends
// the generation request (to aiInvitationApi from the remote settings unless --api is given),
// fetches the picture the answer names and stores it as the app does (in "AiInvitations" under
// the documents folder unless --out-dir is given), then prints the stored file's path. Every
// failure is one line on stderr and exit 1.
CliCommand generateCommand();

} // namespace velloria::cli
