#pragma once

#include <QString>

namespace velloria {

// What the export screen can produce, in the order its chooser lists them; the case name is also
// the text of its row.
enum class FormatType { JPG, PNG, PDF };

// How hard an exported JPG is compressed; PNG and PDF ignore it.
enum class QualityType { Low, Medium, High };

QString formatName(FormatType format);
QString qualityName(QualityType quality);

// The compression factor asked of the JPEG encoder: 0.0 for Low, 2.0 for Medium and High (the
// encoder clamps it to 1.0, so those two give identical bytes).
qreal jpegCompressionFactor(QualityType quality);

} // namespace velloria
