#include "command_input.h"

#include "editor/template_resource.h"

#include <QCommandLineParser>
#include <QFile>

namespace velloria::cli {

std::optional<QByteArray> readInputFile(const QString &path, QTextStream &err)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        err << "velloria-cli: cannot read " << path << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    return bytes;
}

bool parseOptions(QCommandLineParser &parser, CliContext &context, const QString &usage)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (parser.parse(QStringList{QStringLiteral("velloria-cli")} + context.arguments))
        return true;
    wrongUsage(context, usage);
    return false;
}

void addFileOption(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("file"), QString(), QStringLiteral("FILE")});
}

std::optional<QByteArray> readTemplateInput(const QCommandLineParser &parser, CliContext &context,
                                            const QString &usage)
{
    const QStringList arguments = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("file"))) {
        if (!arguments.isEmpty()) {
            wrongUsage(context, usage);
            return std::nullopt;
        }
        return readInputFile(parser.value(QStringLiteral("file")), context.err);
    }
    if (arguments.size() != 2) {
        wrongUsage(context, usage);
        return std::nullopt;
    }
    bool ok = false;
    const qint64 templateNumber = arguments.at(1).toLongLong(&ok);
    if (!ok) {
        wrongUsage(context, usage);
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = TemplateResource::read(arguments.first(), templateNumber);
    if (!bytes)
        context.err << "velloria-cli: no template " << arguments.first() << ' ' << templateNumber
                    << '\n';
    return bytes;
}

int wrongUsage(CliContext &context, const QString &usage)
{
    context.err << "usage: velloria-cli " << usage << '\n';
    return WrongUsage;
}

} // namespace velloria::cli
