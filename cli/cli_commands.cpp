#include "cli_command.h"

namespace velloria::cli {

QList<CliCommand> allCommands()
{
    return {};
}

} // namespace velloria::cli
