/*
 * Builds the unhinted, kerned fonts that card texts use, falling back to the system's general
 * font. It also provides one shared 72-dpi image to measure those fonts against.
 */
#include "card_fonts.h"

#include "platform/system/font_resolver.h"

#include <QFontDatabase>
#include <QImage>

namespace velloria {

QFont CardFonts::font(const QString &name, qreal size)
{
    QFont font = FontResolver::font(name).value_or(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    if (size > 0)
        font.setPointSizeF(size);
    return font;
}

bool CardFonts::isInstalled(const QString &name)
{
    return FontResolver::font(name).has_value();
}

const QPaintDevice *CardFonts::referenceDevice()
{
    // The image is built on the first call only. A function-local static is initialised once, even
    // when the first calls come from several threads.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 2835 dots per metre reads back as qRound(72.009) = 72 dpi.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

} // namespace velloria
