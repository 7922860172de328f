#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "render (CATNAME N | --file FILE | --card FILE.velloria) --format jpg|png|pdf
// [--quality low|medium|high] --out FILE": the card a template builds or a card file keeps,
// exported by the same renderer as the export screen.
CliCommand renderCommand();

} // namespace velloria::cli
