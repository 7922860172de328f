#pragma once

#include "cli_command.h"

#include <QByteArray>

class QCommandLineParser;

#include <optional>

namespace velloria::cli {

// What the commands share about their input: reading the file named on the command line and
// reporting wrong usage.

// The file's bytes; when it cannot be read, says why on err and gives nothing. That is a wrong
// argument (exit 2), not an input that does not decode.
std::optional<QByteArray> readInputFile(const QString &path, QTextStream &err);

// Parses the command's arguments with the options the parser was given ("--name VALUE" or
// "--name=VALUE", anywhere among the positional arguments). On an unknown option or a missing
// value, prints the usage and gives false: that is wrong usage (exit 2).
bool parseOptions(QCommandLineParser &parser, CliContext &context, const QString &usage);

// Adds "--file FILE" to a command that reads a template document.
void addFileOption(QCommandLineParser &parser);

// The template document named by the positional arguments "CATNAME N" or by "--file FILE" (the
// parser has parsed the command's arguments). When there is none, says on err what is wrong (the
// usage, an unknown template or an unreadable file) and gives nothing: every such case is wrong
// usage (exit 2).
std::optional<QByteArray> readTemplateInput(const QCommandLineParser &parser, CliContext &context,
                                            const QString &usage);

// Prints "usage: velloria-cli <usage>" on err and returns WrongUsage.
int wrongUsage(CliContext &context, const QString &usage);

} // namespace velloria::cli
