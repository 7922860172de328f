#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "countdowns list|add|export-ics": the countdowns of the app's store (VELLORIA_HOME as in the
// app), for backups and scripts.
CliCommand countdownsCommand();

} // namespace velloria::cli
