#include "cli_command.h"

#include "catalog_command.h"
#include "countdowns_command.h"
#include "layout_command.h"
#include "render_command.h"
#include "template_command.h"
#include "urls_command.h"
#include "validate_command.h"

namespace velloria::cli {

QList<CliCommand> allCommands()
{
    return {catalogCommand(), countdownsCommand(), layoutCommand(), renderCommand(), templateCommand(), urlsCommand(), validateCommand()};
}

} // namespace velloria::cli
