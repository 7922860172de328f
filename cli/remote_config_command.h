#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "remote-config": fetches the remote settings as the app does and prints
// {"apiUrl": …, "aiInvitationApi": …, "max_tokens": N}; a failed fetch prints the app's line on
// stderr and exits 1.
CliCommand remoteConfigCommand();

} // namespace velloria::cli
