#pragma once

#include <QList>
#include <QString>

#include <optional>

// The record tree of a template document: the JSON form of an interface-builder view document,
// where elements are objects and attributes are "_"-prefixed members holding strings. Every field
// is optional and every leaf is text, numbers included (see parseDecimal). Plain values.
namespace velloria::templatedoc {

using Text = std::optional<QString>;

struct Rect {
    Text key, x, y, width, height;
};

struct Color {
    Text key, red, green, blue, alpha, colorSpace, customColorSpace;
};

struct FontDescription {
    Text key, name, family, pointSize;
};

struct ImageViewAutoresizingMask {
    Text key, flexibleMaxX, flexibleMaxY;
};

struct ViewAutoresizingMask {
    Text key, widthSizable, heightSizable;
};

struct ViewLayoutGuide {
    Text key, id;
};

struct FreeformSimulatedSizeMetrics {
    Text key;
};

struct Point {
    Text key, x, y;
};

struct ImageView {
    std::optional<Rect> rect;
    std::optional<ImageViewAutoresizingMask> autoresizingMask;
    Text clipsSubviews, userInteractionEnabled, contentMode, horizontalHuggingPriority,
        verticalHuggingPriority, fixedFrame, image, translatesAutoresizingMaskIntoConstraints, id;
};

struct Label {
    std::optional<Rect> rect;
    std::optional<ImageViewAutoresizingMask> autoresizingMask;
    std::optional<FontDescription> fontDescription;
    std::optional<Color> color;
    std::optional<FreeformSimulatedSizeMetrics> labelNil; // JSON key "nil"
    Text opaque, userInteractionEnabled, contentMode, horizontalHuggingPriority,
        verticalHuggingPriority, fixedFrame, text, textAlignment, lineBreakMode, baselineAdjustment,
        adjustsFontSizeToFit, translatesAutoresizingMaskIntoConstraints, id;
};

struct Subviews {
    std::optional<QList<ImageView>> imageView; // tolerant list
    std::optional<QList<Label>> label;         // tolerant list
};

struct View {
    std::optional<Rect> rect;
    std::optional<ViewAutoresizingMask> autoresizingMask;
    std::optional<Subviews> subviews;
    std::optional<ViewLayoutGuide> viewLayoutGuide;
    std::optional<Color> color;
    std::optional<FreeformSimulatedSizeMetrics> freeformSimulatedSizeMetrics;
    std::optional<Point> point;
    Text contentMode, id;
    // The card's name among its category's cards, as its author wrote it; only for messages.
    Text userLabel;
};

struct Placeholder {
    Text placeholderIdentifier, id, userLabel, customClass;
};

struct Objects {
    std::optional<QList<Placeholder>> placeholder; // strict list
    std::optional<View> view;
};

struct Image {
    Text name, width, height;
};

struct Resources {
    std::optional<QList<Image>> image; // tolerant list
};

struct Array1 {
    Text string, key;
};

struct CustomFonts {
    std::optional<QList<Array1>> array; // tolerant list
    Text key;
};

struct Device {
    Text id, orientation, appearance;
};

struct Deployment {
    Text identifier;
};

struct PlugIn {
    Text identifier, version;
};

struct Capability {
    Text name, minToolsVersion;
};

struct Dependencies {
    std::optional<Deployment> deployment;
    std::optional<PlugIn> plugIn;
    std::optional<QList<Capability>> capability; // strict list
};

struct Document {
    std::optional<Device> device;
    std::optional<Dependencies> dependencies;
    std::optional<CustomFonts> customFonts;
    std::optional<Objects> objects;
    std::optional<Resources> resources;
    Text type, version, toolsVersion, targetRuntime, propertyAccessControl, useAutolayout,
        useTraitCollections, useSafeAreas, colorMatched;
};

struct LogoClass {
    std::optional<Document> document;
};

// Cards are laid out in a design space of this size, origin top-left; an image view exactly as
// tall as the card is its background picture.
inline constexpr double DesignWidth = 1000;
inline constexpr double DesignHeight = 1414;

} // namespace velloria::templatedoc
