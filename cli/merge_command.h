#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "merge (--card FILE.velloria | --template CATNAME N) --guests FILE.csv --format pdf|png|jpg
// [--quality low|medium|high] --out FILE.pdf|DIR": one card a guest, as one PDF or a folder of
// pictures, by the same writer as the export screen's guest list.
CliCommand mergeCommand();

} // namespace velloria::cli
