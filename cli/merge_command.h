#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "merge (--card FILE.velloria | --template CATNAME N) --guests FILE.csv --format pdf|png|jpg
// [--quality low|medium|high] [--bleed MM] [--crop-marks] [--sheet a4|letter|a5[-landscape]]
// [--per-sheet 1|2|4] --out FILE.pdf|DIR": one card a guest, as one PDF (with print options, the
// guests filling print sheets in order) or a folder of pictures, by the same writer as the export
// screen's guest list.
CliCommand mergeCommand();

} // namespace velloria::cli
