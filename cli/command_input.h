#pragma once

#include "cli_command.h"

#include <QByteArray>

#include <optional>

class QCommandLineParser;

namespace velloria {
class JsonWriter;
}

namespace velloria::cli {

// What the commands share about their input: reading the file named on the command line and
// reporting wrong usage.

// An input file is read whole, so it is refused beyond this size.
constexpr qint64 MaxInputBytes = 64 * 1024 * 1024;

// The bytes a command reads or, when there are none, the exit code it ends with and why.
struct Input {
    std::optional<QByteArray> bytes;
    int exitCode = Success;
    QString error;
};

// The file's bytes. A file that cannot be opened is a wrong argument (exit 2); a device, a FIFO,
// a folder or a file over MaxInputBytes is refused as an input (exit 1), without reading it.
Input loadInputFile(const QString &path);
// The same, saying on err why there are no bytes.
Input readInputFile(const QString &path, QTextStream &err);

// Parses the command's arguments with the options the parser was given ("--name VALUE" or
// "--name=VALUE", anywhere among the positional arguments). On an unknown option or a missing
// value, prints the usage and gives false: that is wrong usage (exit 2).
bool parseOptions(QCommandLineParser &parser, CliContext &context, const QString &usage);

// Adds "--file FILE" to a command that reads a template document.
void addFileOption(QCommandLineParser &parser);

// The template document named by the positional arguments "CATNAME N" or by "--file FILE" (the
// parser has parsed the command's arguments). When there is none, says on err what is wrong (the
// usage, an unknown template or an unreadable file) and gives the exit code: wrong usage (exit 2),
// or exit 1 for a file that readInputFile refuses.
Input readTemplateInput(const QCommandLineParser &parser, CliContext &context,
                                            const QString &usage);
// The template document shipped as CATNAME N, both as typed; a number that is not one is wrong
// usage, and so is an unknown template (exit 2).
Input readShippedTemplate(const QString &catName, const QString &number, CliContext &context,
                          const QString &usage);

// Writes bytes to the command's output file whole or not at all, and gives the exit code. A target
// that cannot be opened is a wrong argument (exit 2); one that does not take the bytes (a full
// disk, a closed pipe) fails the command (exit 1).
int writeOutput(CliContext &context, const QString &path, const QByteArray &bytes);

// Writes a text as a JSON string, or null for an absent text.
void writeText(JsonWriter &json, const std::optional<QString> &text);
// The same as a JSON literal of its own.
QString jsonText(const std::optional<QString> &text);

// Prints "usage: velloria-cli <usage>" on err and returns WrongUsage.
int wrongUsage(CliContext &context, const QString &usage);

} // namespace velloria::cli
