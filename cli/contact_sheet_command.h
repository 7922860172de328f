#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "contact-sheet [--category KEY] --out FILE.png": the thumbnails of every shipped card, or of
// one category's, on one PNG, each captioned as "render" names it.
CliCommand contactSheetCommand();

} // namespace velloria::cli
