#include "command_input.h"

#include "editor/template_resource.h"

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

std::optional<QByteArray> readTemplateInput(const QStringList &arguments, CliContext &context,
                                            const QString &usage)
{
    if (arguments.size() != 2) {
        wrongUsage(context, usage);
        return std::nullopt;
    }
    if (arguments.first() == u"--file")
        return readInputFile(arguments.at(1), context.err);
    bool ok = false;
    const qint64 templateNumber = arguments.at(1).toLongLong(&ok);
    if (!ok || arguments.first().startsWith(u'-')) {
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
