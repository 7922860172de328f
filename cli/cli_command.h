#pragma once

#include "platform/system/app_settings.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

namespace velloria::cli {

// Exit codes every command keeps: scripts rely on them.
enum ExitCode { Success = 0, DoesNotDecode = 1, WrongUsage = 2 };

// What a command gets: its own arguments (after its name), the settings with the global options
// applied, and the two output streams.
struct CliContext {
    QStringList arguments;
    AppSettings &settings;
    QTextStream &out;
    QTextStream &err;
};

// One command of velloria-cli: its name, one usage line for --help, and what it runs.
struct CliCommand {
    QString name;
    QString usage;
    std::function<int(CliContext &)> run;
};

// Every command, in the order --help lists them.
QList<CliCommand> allCommands();

} // namespace velloria::cli
