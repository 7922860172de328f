#pragma once

#include "cli_command.h"

namespace velloria::cli {

// "ask [--api URL] [--print-prompt] [--writer TITLE | --wish TITLE] TEXT": sends the text request
// (to apiUrl from the remote settings unless --api is given) and prints the answer; a failure
// prints the app's console line on stderr and exits 1. --writer and --wish compose the instruction
// as the assistants' screens do (an unknown title is wrong usage; a text they refuse prints their
// alert's message and exits 1); --print-prompt prints the instruction instead of sending it.
CliCommand askCommand();

} // namespace velloria::cli
