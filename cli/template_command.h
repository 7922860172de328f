#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "template FILE": decodes FILE as a template document and prints the lengths of its tolerant
// lists, or the decoding error.
CliCommand templateCommand();

} // namespace velloria::cli
