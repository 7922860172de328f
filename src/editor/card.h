#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <optional>

namespace velloria {

// How a picture fills the rectangle it is drawn in.
enum class ContentMode { ScaleToFill, AspectFill, AspectFit };

// A picture on the card: art shipped with the app, drawn as vectors at the resolution of the
// target, or a bitmap (downloaded, picked from the album, generated). An empty picture shows
// nothing. In template rendering only its alpha is used, filled with the tint colour of the
// element that shows it.
struct Picture {
    QString artName;
    QImage bitmap;
    bool templateRendering = false;
    // The PNG or JPEG bytes the bitmap was decoded from, when they are at hand: a card file keeps
    // them as they are instead of encoding the bitmap again. A cache, not part of the value.
    QByteArray encoded;

    static Picture fromBitmap(const QImage &bitmap, const QByteArray &encoded = {})
    {
        return Picture{QString(), bitmap, false, encoded};
    }
    bool isEmpty() const { return artName.isEmpty() && bitmap.isNull(); }
    friend bool operator==(const Picture &a, const Picture &b)
    {
        return a.artName == b.artName && a.bitmap == b.bitmap
            && a.templateRendering == b.templateRendering;
    }
};

// A font named as documents and panels name it (a PostScript name, or a family name) at a size
// in canvas units (1 unit = 1 canvas point).
struct FontSpec {
    QString name;
    qreal pointSize = 0;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// One element of the card: a picture or a text, in canvas coordinates. Geometry follows view
// semantics: a size (the bounds), a centre in the canvas and a transform applied about the
// centre; the frame is the bounding box of the transformed bounds.
struct CardElement {
    enum class Kind { Image, Text };

    quint64 id = 0; // unique within a card, never reused
    Kind kind = Kind::Image;
    QSizeF size;
    QPointF center;
    QTransform transform;
    qreal opacity = 1.0; // of the content only; editing handles stay opaque

    // Pictures.
    Picture picture;
    ContentMode contentMode = ContentMode::ScaleToFill;
    std::optional<QColor> tintColor;      // used by template-rendered pictures
    std::optional<QColor> tintImageColor; // set on downloaded and picked pictures; read by nothing

    // Texts: always centred, any number of lines, refitted to the bounds.
    std::optional<QString> text;
    std::optional<FontSpec> font; // pointSize is the fitted size; 0 draws nothing
    std::optional<QColor> textColor;

    QRectF bounds() const { return QRectF(QPointF(0, 0), size); }
    QRectF frame() const;
    // With the identity transform this sets the centre and the size; otherwise it moves the
    // centre so the frame's centre lands on the rectangle's and keeps the size.
    void setFrame(const QRectF &frame);
    // atan2(b, a) in degrees, in (-180, 180].
    qreal rotationDegrees() const;

    friend bool operator==(const CardElement &, const CardElement &) = default;
};

// The card's background: the card colour (the background layer's colour; none is clear) under a
// picture that fills the whole card.
struct CardBackground {
    std::optional<QColor> color;
    Picture picture;
    ContentMode contentMode = ContentMode::AspectFill;
    friend bool operator==(const CardBackground &, const CardBackground &) = default;
};

// A whole card: what the editor shows, the renderer draws and the command-line tool prints.
// Elements are listed bottom to top.
struct Card {
    static constexpr qreal DefaultWidth = 375.0;
    static constexpr qreal AspectRatio = 1.414;
    // Pixels per canvas point of an image export (the screen scale of the phones the cards are
    // made for): 1125 x 1591 pixels.
    static constexpr qreal ExportScale = 3.0;

    QSizeF canvasSize{DefaultWidth, DefaultWidth * AspectRatio};
    CardBackground background;
    QList<CardElement> elements;
    quint64 lastElementId = 0;

    CardElement *element(quint64 id);
    const CardElement *element(quint64 id) const;
    // A fresh id: ids of removed elements are never handed out again.
    quint64 takeElementId() { return ++lastElementId; }
    friend bool operator==(const Card &, const Card &) = default;
};

} // namespace velloria
