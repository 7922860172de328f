#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace velloria::test {

// What one of poppler's command-line programs printed; ok when it ran and exited 0. A missing
// program is an error that names the package.
struct Tool {
    QString output;
    QString error;
    bool ok = false;
};

inline Tool runTool(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return {{}, QStringLiteral("%1 is missing (Debian package poppler-utils)").arg(name), false};
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    Tool tool{QString::fromLocal8Bit(process.readAllStandardOutput()),
              QString::fromLocal8Bit(process.readAllStandardError()), false};
    tool.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return tool;
}

// Every page's size in points as pdfinfo reads the file; empty when it cannot.
inline QList<QSizeF> pdfPageSizes(const QString &path)
{
    const Tool info = runTool(QStringLiteral("pdfinfo"),
                              {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                               QStringLiteral("100000"), path});
    QList<QSizeF> sizes;
    static const QRegularExpression size(
        QStringLiteral("^Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    for (auto match = size.globalMatch(info.output); match.hasNext();) {
        const QRegularExpressionMatch page = match.next();
        sizes.append(QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble()));
    }
    return sizes;
}

// The text of one page (from 1) as pdftotext reads it.
inline QString pdfPageText(const QString &path, int page)
{
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), path, QStringLiteral("-")})
        .output;
}

} // namespace velloria::test
