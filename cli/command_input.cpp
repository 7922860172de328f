/*
 * Implements the helpers the commands share for input and output: reading a size-capped input
 * file, parsing options, finding a template document either shipped or on disk, reporting wrong
 * usage, writing an output file and writing optional text as JSON. loadInputFile checks the path
 * before reading and the byte count after, and readInputFile adds the error line on err.
 * readTemplateInput chooses between --file and CATNAME N and hands off to readInputFile or
 * readShippedTemplate. Failures come back as an Input or an exit code, so a command can return
 * input.exitCode as it stands.
 */
#include "command_input.h"

#include "editor/template_resource.h"
#include "platform/json/json_writer.h"
#include "platform/system/output_file.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

namespace velloria::cli {

Input loadInputFile(const QString &path)
{
    // Built before any check so both size refusals share it; with the 64 MB cap it reads "larger
    // than 64 MB".
    const QString tooLarge = QStringLiteral("larger than %1 MB").arg(MaxInputBytes / (1024 * 1024));
    // A path that does not exist passes both checks below, so the open fails and is reported as a
    // wrong argument (exit 2) with the file's error text.
    const QFileInfo info(path);
    // Opening a FIFO would wait for a writer, and a device can be endless: neither is read.
    if (info.exists() && !info.isFile())
        return {std::nullopt, DoesNotDecode, QStringLiteral("not a regular file")};
    // A size known before opening refuses a huge file without reading any of it.
    if (info.size() > MaxInputBytes)
        return {std::nullopt, DoesNotDecode, tooLarge};
    QFile file(path);
    QByteArray bytes;
    // The file can still grow or be swapped after the check; one byte past the cap shows it.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(MaxInputBytes + 1);
    // A failed open or read leaves an error here; a file that opens and reads cleanly passes even
    // when empty, giving an empty byte array with Success.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, WrongUsage, file.errorString()};
    if (bytes.size() > MaxInputBytes)
        return {std::nullopt, DoesNotDecode, tooLarge};
    return {std::move(bytes), Success, QString()};
}

Input readInputFile(const QString &path, QTextStream &err)
{
    Input input = loadInputFile(path);
    if (!input.bytes)
        err << "velloria-cli: cannot read " << path << ": " << input.error << '\n';
    return input;
}

bool parseOptions(QCommandLineParser &parser, CliContext &context, const QString &usage)
{
    // In this mode "-file X" is read the same as "--file X", not as the single-letter options f,
    // i, l and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // QCommandLineParser expects the program name first, so one is put before the command's own
    // arguments.
    if (parser.parse(QStringList{QStringLiteral("velloria-cli")} + context.arguments))
        return true;
    wrongUsage(context, usage);
    return false;
}

void addFileOption(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("file"), QString(), QStringLiteral("FILE")});
}

Input readTemplateInput(const QCommandLineParser &parser, CliContext &context,
                        const QString &usage)
{
    const QStringList arguments = parser.positionalArguments();
    // With --file, any positional argument is wrong usage, so the two forms cannot be mixed.
    if (parser.isSet(QStringLiteral("file"))) {
        if (!arguments.isEmpty())
            return {std::nullopt, wrongUsage(context, usage), QString()};
        return readInputFile(parser.value(QStringLiteral("file")), context.err);
    }
    // Otherwise exactly CATNAME and N are needed; for example "birthday 3" asks for shipped
    // template 3 of birthday.
    if (arguments.size() != 2)
        return {std::nullopt, wrongUsage(context, usage), QString()};
    return readShippedTemplate(arguments.first(), arguments.at(1), context, usage);
}

Input readShippedTemplate(const QString &catName, const QString &number, CliContext &context,
                          const QString &usage)
{
    bool ok = false;
    // Text such as "3a" or an empty string fails here and is wrong usage, not an unknown template.
    const qint64 templateNumber = number.toLongLong(&ok);
    if (!ok)
        return {std::nullopt, wrongUsage(context, usage), QString()};
    std::optional<QByteArray> bytes = TemplateResource::read(catName, templateNumber);
    // An unknown template prints its own line instead of the usage, yet it still ends with exit 2.
    if (!bytes) {
        context.err << "velloria-cli: no template " << catName << ' ' << templateNumber << '\n';
        return {std::nullopt, WrongUsage, QString()};
    }
    return {std::move(bytes), Success, QString()};
}

int wrongUsage(CliContext &context, const QString &usage)
{
    context.err << "usage: velloria-cli " << usage << '\n';
    return WrongUsage;
}

int writeOutput(CliContext &context, const QString &path, const QByteArray &bytes)
{
    OutputFile file(path);
    // The code records the step reached: an open that fails stays at wrong usage (exit 2), and a
    // write or commit that fails is exit 1.
    int code = WrongUsage;
    std::optional<Error> error = file.open();
    if (!error) {
        code = DoesNotDecode;
        error = file.write(bytes);
    }
    // Commit is reached only when both the open and the write succeeded.
    if (!error)
        error = file.commit();
    if (!error)
        return Success;
    context.err << "velloria-cli: cannot write " << path << ": " << error->message << '\n';
    return code;
}

void writeText(JsonWriter &json, const std::optional<QString> &text)
{
    if (text)
        json.writeString(*text);
    else
        json.writeNull();
}

QString jsonText(const std::optional<QString> &text)
{
    // A fresh writer on each call, so the result is one complete JSON value: a quoted string or
    // null.
    JsonWriter json;
    writeText(json, text);
    return QString::fromUtf8(json.text());
}

} // namespace velloria::cli
