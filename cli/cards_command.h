#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "cards list": the cards kept in the app's cards folder (VELLORIA_HOME as in the app), newest
// first, one JSON object a line.
CliCommand cardsCommand();

} // namespace velloria::cli
