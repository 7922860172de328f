#include "palette_colors.h"

namespace velloria {

const QList<QColor> &paletteColors()
{
    static const QList<QColor> colors{
        QColor(66, 193, 247),  QColor(93, 17, 247),  QColor(218, 64, 122), QColor(240, 127, 90),
        QColor(247, 199, 88),  QColor(149, 210, 107), QColor(121, 214, 249), QColor(142, 90, 247),
        QColor(232, 122, 164), QColor(244, 168, 139), QColor(249, 217, 140), QColor(184, 226, 151),
        QColor(26, 71, 102),   QColor(16, 0, 49),     QColor(49, 2, 23),     QColor(81, 19, 7),
        QColor(79, 52, 10),    QColor(33, 55, 17),    QColor(36, 101, 144),  QColor(31, 3, 108),
        QColor(112, 3, 49),    QColor(190, 40, 19),   QColor(185, 122, 25),  QColor(70, 124, 36),
    };
    return colors;
}

QColor accentGreen()
{
    return QColor::fromRgbF(0.0f, 0.8369148f, 0.4321073f, 1.0f);
}

} // namespace velloria
