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

// The template document named by the two arguments "CATNAME N" or "--file FILE". When there is
// none, says on err what is wrong (the usage, an unknown template or an unreadable file) and
// gives nothing: every such case is wrong usage (exit 2).
std::optional<QByteArray> readTemplateInput(const QStringList &arguments, CliContext &context,
                                            const QString &usage);

// Prints "usage: velloria-cli <usage>" on err and returns WrongUsage.
int wrongUsage(CliContext &context, const QString &usage);

} // namespace velloria::cli
