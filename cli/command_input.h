#pragma once

#include "cli_command.h"

#include <QByteArray>

#include <optional>

namespace velloria::cli {

// What the commands share about their input: reading the file named on the command line and
// reporting wrong usage.

// The file's bytes; when it cannot be read, says why on err and gives nothing. That is a wrong
// argument (exit 2), not an input that does not decode.
std::optional<QByteArray> readInputFile(const QString &path, QTextStream &err);

// Prints "usage: velloria-cli <usage>" on err and returns WrongUsage.
int wrongUsage(CliContext &context, const QString &usage);

} // namespace velloria::cli
