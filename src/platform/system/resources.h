#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class QRectF;

namespace velloria {

// Files shipped inside the app (the ":/" resource tree): data by name and extension, and pictures
// by name. Pictures are SVG art, drawn at whatever size is asked, so they stay sharp at any scale;
// PNG and JPEG files are found too.
class Resources {
public:
    // ":/<name>.<ext>", or nothing when there is no such resource.
    static std::optional<QByteArray> data(const QString &name, const QString &extension);
    static QString path(const QString &name, const QString &extension);

    // The resource path of a picture named as documents name them ("balloons", "icons/star"),
    // searched as SVG then PNG then JPEG, under the name itself and under art/ and icons/.
    static QString imagePath(const QString &name);
    static bool hasImage(const QString &name);
    // The picture's own size in points; an empty size when there is no such picture.
    static QSize imageSize(const QString &name);
    // The picture drawn at the given pixel size; a null image when there is no such picture.
    static QImage image(const QString &name, const QSize &pixelSize);
    // Draws the picture into target as vector paths where it is SVG; false when it does not exist.
    static bool paintImage(const QString &name, QPainter &painter, const QRectF &target);
};

} // namespace velloria
