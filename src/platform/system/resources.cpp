/*
 * Looks up files in the Qt resource tree and draws pictures from it. imagePath() turns a picture
 * name into the first resource path that exists, and the size, image and paint calls all go
 * through it. They use a QSvgRenderer for ".svg" paths and a bitmap decode otherwise. SVG
 * documents parsed on the main thread are kept in a process-wide cache.
 */
#include "resources.h"

#include "platform/system/main_thread.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <memory>

namespace velloria {

namespace {

bool isSvg(const QString &path)
{
    return path.endsWith(QLatin1String(".svg"));
}

// The parsed document of an SVG resource. The canvas draws the same art on every frame, so the
// main thread keeps each document once parsed; other threads parse their own.
std::shared_ptr<QSvgRenderer> svgRenderer(const QString &path)
{
    if (!onMainThread())
        return std::make_shared<QSvgRenderer>(path);
    // Only the main thread touches this map, so it needs no lock. Entries are never dropped, and a
    // document that failed to parse stays cached as invalid.
    static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
    std::shared_ptr<QSvgRenderer> &renderer = parsed[path];
    if (!renderer)
        renderer = std::make_shared<QSvgRenderer>(path);
    return renderer;
}

} // namespace

QString Resources::path(const QString &name, const QString &extension)
{
    if (name.isEmpty())
        return {};
    // For example, name "data/x" with extension "json" gives ":/data/x.json". An empty extension
    // adds no dot.
    const QString candidate = QStringLiteral(":/") + name
                              + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    return QFile::exists(candidate) ? candidate : QString();
}

std::optional<QByteArray> Resources::data(const QString &name, const QString &extension)
{
    const QString p = path(name, extension);
    if (p.isEmpty())
        return std::nullopt;
    QFile file(p);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString Resources::imagePath(const QString &name)
{
    // ".." is refused so that a name cannot climb out of the searched folders.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return {};
    static const QString folders[] = {QString(), QStringLiteral("art/"), QStringLiteral("icons/")};
    static const QString extensions[] = {QStringLiteral("svg"), QStringLiteral("png"),
                                         QStringLiteral("jpg")};
    // Folders form the outer loop and extensions the inner one, so "star" tries ":/star.svg",
    // ":/star.png" and ":/star.jpg" before ":/art/star.svg". A PNG at the top level therefore wins
    // over an SVG under art/.
    for (const QString &folder : folders) {
        for (const QString &extension : extensions) {
            const QString p = path(folder + name, extension);
            if (!p.isEmpty())
                return p;
        }
    }
    return {};
}

bool Resources::hasImage(const QString &name)
{
    return !imagePath(name).isEmpty();
}

QSize Resources::imageSize(const QString &name)
{
    const QString p = imagePath(name);
    if (p.isEmpty())
        return {};
    if (isSvg(p))
        return svgRenderer(p)->defaultSize();
    // QImageReader gets the size without decoding the pixels; an unreadable file gives an invalid
    // size.
    return QImageReader(p).size();
}

QImage Resources::image(const QString &name, const QSize &pixelSize)
{
    if (pixelSize.isEmpty() || imagePath(name).isEmpty())
        return {};
    // The image is premultiplied ARGB cleared to transparent, so areas the picture does not cover
    // stay see-through.
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintImage(name, painter, QRectF(QPointF(0, 0), QSizeF(pixelSize)));
    return image;
}

bool Resources::paintImage(const QString &name, QPainter &painter, const QRectF &target)
{
    const QString p = imagePath(name);
    if (p.isEmpty())
        return false;
    if (isSvg(p)) {
        const std::shared_ptr<QSvgRenderer> renderer = svgRenderer(p);
        if (!renderer->isValid())
            return false;
        // The art is stretched to fill target exactly. The setting stays on the shared cached
        // renderer, and each call sets it again.
        renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer->render(&painter, target);
        return true;
    }
    // Bitmaps are decoded on every call, whereas SVG documents are reused on the main thread.
    const QImage bitmap(p);
    if (bitmap.isNull())
        return false;
    painter.drawImage(target, bitmap);
    return true;
}

} // namespace velloria
