#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "urls thumbnail P C N | general N | gradient N | resource CATNAME N": prints one asset address
// (after --asset-base or the setting assetBaseUrl) or one template resource name.
CliCommand urlsCommand();

} // namespace velloria::cli
