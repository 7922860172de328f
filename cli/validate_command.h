#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "validate": checks the shipped catalog and every template document it implies, one line per
// problem; a one-line summary when there is none.
CliCommand validateCommand();

} // namespace velloria::cli
