#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "render (CATNAME N | --file FILE | --card FILE.velloria) --format jpg|png|pdf
// [--quality low|medium|high] [--bleed MM] [--crop-marks] [--sheet a4|letter|a5[-landscape]]
// [--per-sheet 1|2|4] --out FILE": the card a template builds or a card file keeps, exported by
// the same renderer as the export screen; with print options, a print-ready PDF whose sheet holds
// the card in every place.
CliCommand renderCommand();

} // namespace velloria::cli
