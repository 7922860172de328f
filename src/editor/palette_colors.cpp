/*
 * Holds the 24-colour editor palette, each swatch with a translatable name, and turns any colour
 * into a name a screen reader can speak. namedPalette is the single table: paletteColors copies
 * its colours once in order, and colorName looks colours up in it. Colours that match no swatch go
 * to describe, which names them from HSL hue buckets and lightness bands.
 */
#include "palette_colors.h"

#include <QCoreApplication>

#include <array>

namespace velloria {

namespace {

// The name is the untranslated source string, translated only when it is looked up.
struct NamedColor {
    QColor color;
    const char *name;
};

// Names a person would give each swatch, in swatch order.
const std::array<NamedColor, 24> &namedPalette()
{
    // paletteColors is built from this table, so swatch order and name order always match.
    static const std::array<NamedColor, 24> colors{{
        {QColor(66, 193, 247), QT_TRANSLATE_NOOP("PaletteColors", "Sky blue")},
        {QColor(93, 17, 247), QT_TRANSLATE_NOOP("PaletteColors", "Violet")},
        {QColor(218, 64, 122), QT_TRANSLATE_NOOP("PaletteColors", "Raspberry")},
        {QColor(240, 127, 90), QT_TRANSLATE_NOOP("PaletteColors", "Coral")},
        {QColor(247, 199, 88), QT_TRANSLATE_NOOP("PaletteColors", "Yellow")},
        {QColor(149, 210, 107), QT_TRANSLATE_NOOP("PaletteColors", "Green")},
        {QColor(121, 214, 249), QT_TRANSLATE_NOOP("PaletteColors", "Light blue")},
        {QColor(142, 90, 247), QT_TRANSLATE_NOOP("PaletteColors", "Light violet")},
        {QColor(232, 122, 164), QT_TRANSLATE_NOOP("PaletteColors", "Pink")},
        {QColor(244, 168, 139), QT_TRANSLATE_NOOP("PaletteColors", "Peach")},
        {QColor(249, 217, 140), QT_TRANSLATE_NOOP("PaletteColors", "Light yellow")},
        {QColor(184, 226, 151), QT_TRANSLATE_NOOP("PaletteColors", "Light green")},
        {QColor(26, 71, 102), QT_TRANSLATE_NOOP("PaletteColors", "Dark blue")},
        {QColor(16, 0, 49), QT_TRANSLATE_NOOP("PaletteColors", "Dark violet")},
        {QColor(49, 2, 23), QT_TRANSLATE_NOOP("PaletteColors", "Dark raspberry")},
        {QColor(81, 19, 7), QT_TRANSLATE_NOOP("PaletteColors", "Maroon")},
        {QColor(79, 52, 10), QT_TRANSLATE_NOOP("PaletteColors", "Dark brown")},
        {QColor(33, 55, 17), QT_TRANSLATE_NOOP("PaletteColors", "Dark green")},
        {QColor(36, 101, 144), QT_TRANSLATE_NOOP("PaletteColors", "Blue")},
        {QColor(31, 3, 108), QT_TRANSLATE_NOOP("PaletteColors", "Indigo")},
        {QColor(112, 3, 49), QT_TRANSLATE_NOOP("PaletteColors", "Burgundy")},
        {QColor(190, 40, 19), QT_TRANSLATE_NOOP("PaletteColors", "Red")},
        {QColor(185, 122, 25), QT_TRANSLATE_NOOP("PaletteColors", "Ochre")},
        {QColor(70, 124, 36), QT_TRANSLATE_NOOP("PaletteColors", "Leaf green")},
    }};
    return colors;
}

QString translated(const char *text)
{
    // The context "PaletteColors" matches every QT_TRANSLATE_NOOP marker here, so the marked
    // strings are found at lookup.
    return QCoreApplication::translate("PaletteColors", text);
}

// Hue and lightness in words, for colours that are no swatch.
QString describe(const QColor &color)
{
    const QColor hsl = color.toHsl();
    const float lightness = hsl.lightnessF();
    // Qt gives a hue of -1 for achromatic colours, and a saturation below 0.12 is also treated as
    // grey. The lightness bands are tested in order: black, white, dark grey, light grey, then
    // grey.
    if (hsl.hslSaturationF() < 0.12f || hsl.hslHue() < 0) {
        if (lightness < 0.1f)
            return translated(QT_TRANSLATE_NOOP("PaletteColors", "Black"));
        if (lightness > 0.95f)
            return translated(QT_TRANSLATE_NOOP("PaletteColors", "White"));
        if (lightness < 0.35f)
            return translated(QT_TRANSLATE_NOOP("PaletteColors", "Dark grey"));
        if (lightness > 0.75f)
            return translated(QT_TRANSLATE_NOOP("PaletteColors", "Light grey"));
        return translated(QT_TRANSLATE_NOOP("PaletteColors", "Grey"));
    }
    struct Hue {
        int below;
        const char *name;
    };
    // Each entry is an exclusive upper bound, and the first bound above the hue wins. For example,
    // hue 30 falls under "orange", while 350 falls in the last bucket and reads as red again.
    static const std::array<Hue, 9> hues{{
        {15, QT_TRANSLATE_NOOP("PaletteColors", "red")},
        {45, QT_TRANSLATE_NOOP("PaletteColors", "orange")},
        {70, QT_TRANSLATE_NOOP("PaletteColors", "yellow")},
        {160, QT_TRANSLATE_NOOP("PaletteColors", "green")},
        {200, QT_TRANSLATE_NOOP("PaletteColors", "cyan")},
        {255, QT_TRANSLATE_NOOP("PaletteColors", "blue")},
        {290, QT_TRANSLATE_NOOP("PaletteColors", "purple")},
        {345, QT_TRANSLATE_NOOP("PaletteColors", "pink")},
        {361, QT_TRANSLATE_NOOP("PaletteColors", "red")},
    }};
    const int hue = hsl.hslHue();
    // Starts as the last bucket's name.
    const char *name = hues.back().name;
    for (const Hue &bucket : hues) {
        if (hue < bucket.below) {
            name = bucket.name;
            break;
        }
    }
    // For example, hue 30 at lightness 0.8 gives "Light orange", at 0.2 gives "Dark orange", and
    // at 0.5 gives "Orange".
    if (lightness < 0.3f)
        return translated(QT_TRANSLATE_NOOP("PaletteColors", "Dark %1")).arg(translated(name));
    if (lightness > 0.75f)
        return translated(QT_TRANSLATE_NOOP("PaletteColors", "Light %1")).arg(translated(name));
    const QString plain = translated(name);
    // A plain name is only capitalised on its first letter.
    return plain.left(1).toUpper() + plain.mid(1);
}

} // namespace

const QList<QColor> &paletteColors()
{
    // The list is built once, on the first call.
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (const NamedColor &named : namedPalette())
            list.append(named.color);
        return list;
    }();
    return colors;
}

QString colorName(const QColor &color)
{
    // An invalid colour reads as "No colour" rather than being described.
    if (!color.isValid())
        return translated(QT_TRANSLATE_NOOP("PaletteColors", "No colour"));
    for (const NamedColor &named : namedPalette()) {
        // rgb() ignores alpha, so a translucent copy of a swatch still gets the swatch's name.
        if (named.color.rgb() == color.rgb())
            return translated(named.name);
    }
    return describe(color);
}

QColor accentGreen()
{
    // A fixed colour given as floating-point components with full alpha.
    return QColor::fromRgbF(0.0f, 0.8369148f, 0.4321073f, 1.0f);
}

} // namespace velloria
