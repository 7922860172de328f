#pragma once

#include <QFont>
#include <QString>

class QPaintDevice;

namespace velloria {

// The fonts a card measures and draws its texts with, sized in canvas units (1 unit = 1 canvas
// point) and unhinted, so a size means the same on every paint device.
class CardFonts {
public:
    // The installed face with that name or, when none has it, the platform's default face (as a
    // font descriptor naming an unknown face gives). A size of 0 or less leaves Qt's default size.
    static QFont font(const QString &name, qreal size);
    static bool isInstalled(const QString &name);
    // A 72-dpi device: a font resolved for it has a pixel size equal to its point size, which is
    // the size in canvas units.
    static const QPaintDevice *referenceDevice();
};

} // namespace velloria
