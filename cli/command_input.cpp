#include "command_input.h"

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

int wrongUsage(CliContext &context, const QString &usage)
{
    context.err << "usage: velloria-cli " << usage << '\n';
    return WrongUsage;
}

} // namespace velloria::cli
