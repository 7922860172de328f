#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "layout CATNAME N [--width W]" and "layout --file FILE [--width W]": the card the template
// loader builds from a document, as one line of JSON.
CliCommand layoutCommand();

} // namespace velloria::cli
