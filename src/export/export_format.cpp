/*
 * Gives display names for export formats and qualities, and maps a quality to the JPEG compression
 * factor.
 */
#include "export_format.h"

namespace velloria {

QString formatName(FormatType format)
{
    switch (format) {
    case FormatType::JPG:
        return QStringLiteral("JPG");
    case FormatType::PNG:
        return QStringLiteral("PNG");
    case FormatType::PDF:
        return QStringLiteral("PDF");
    }
    return {};
}

QString qualityName(QualityType quality)
{
    switch (quality) {
    case QualityType::Low:
        return QStringLiteral("Low");
    case QualityType::Medium:
        return QStringLiteral("Medium");
    case QualityType::High:
        return QStringLiteral("High");
    }
    return {};
}

qreal jpegCompressionFactor(QualityType quality)
{
    // In CanvasRenderer::encodeJpeg, 0.0 becomes libjpeg quality 50, and 2.0, clamped to 1,
    // becomes 100.
    return quality == QualityType::Low ? 0.0 : 2.0;
}

} // namespace velloria
