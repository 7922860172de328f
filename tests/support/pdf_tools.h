#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

// A box as `pdfinfo -box` prints it: left, bottom, right, top in points. Page 0 reads the lines
// pdfinfo prints without page numbers (a file read without -f and -l); empty when absent.
inline QList<double> pdfBox(const QString &info, const QString &name, int page = 0)
{
    const QString prefix = page > 0 ? QStringLiteral("Page +%1 ").arg(page) : QString();
    const QString number = QStringLiteral(" +([-\\d.]+)");
    const QRegularExpression line(QStringLiteral("^%1%2:").arg(prefix, name) + number.repeated(4),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(info);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toDouble(), match.captured(2).toDouble(),
            match.captured(3).toDouble(), match.captured(4).toDouble()};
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

// The first page of the PDF at path drawn by pdftoppm at dpi, as RGB32; null when it cannot be.
inline QImage rasterPage(const QString &path, int dpi, QString *error = nullptr)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    const Tool raster = runTool(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), path, stem});
    if (!raster.ok) {
        if (error)
            *error = raster.error;
        return {};
    }
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels where some channel differs by more than 10 %, over the area both cover:
// two drawings of one card differ in a few per cent at most, on anti-aliased edges.
inline double differingShare(const QImage &a, const QImage &b)
{
    const int width = qMin(a.width(), b.width());
    const int height = qMin(a.height(), b.height());
    if (width <= 0 || height <= 0)
        return 1;
    const QImage rgbA = a.convertToFormat(QImage::Format_RGB32);
    const QImage rgbB = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < height; ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(rgbA.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(rgbB.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int delta = qMax(qAbs(qRed(rowA[x]) - qRed(rowB[x])),
                                   qMax(qAbs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                        qAbs(qBlue(rowA[x]) - qBlue(rowB[x]))));
            differing += delta > 255 / 10 ? 1 : 0;
        }
    }
    return double(differing) / (qint64(width) * height);
}

} // namespace velloria::test
