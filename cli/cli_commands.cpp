/*
 * Gathers every command the command-line tool offers into one list, built fresh on each call from
 * each command's own factory function.
 */
#include "cli_command.h"

#include "ask_command.h"
#include "cards_command.h"
#include "catalog_command.h"
#include "chat_command.h"
#include "contact_sheet_command.h"
#include "countdowns_command.h"
#include "generate_command.h"
#include "layout_command.h"
#include "merge_command.h"
#include "remote_config_command.h"
#include "render_command.h"
#include "template_command.h"
#include "urls_command.h"
#include "validate_command.h"

namespace velloria::cli {

QList<CliCommand> allCommands()
{
    // Kept in alphabetical order of command name, so a new command's factory belongs at its place
    // in this list.
    return {askCommand(),          cardsCommand(),  catalogCommand(),      chatCommand(),
            contactSheetCommand(), countdownsCommand(), generateCommand(), layoutCommand(),
            mergeCommand(),        remoteConfigCommand(), renderCommand(), templateCommand(),
            urlsCommand(),         validateCommand()};
}

} // namespace velloria::cli
