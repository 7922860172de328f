#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "catalog FILE": decodes FILE as a catalog and prints it encoded again, or the decoding error.
CliCommand catalogCommand();

} // namespace velloria::cli
