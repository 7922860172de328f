#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace velloria {

// Colours as card files write them: "#RRGGBBAA" when every channel is an 8-bit value, otherwise
// "#RRRRGGGGBBBBAAAA" with Qt's 16 bits a channel, so that every RGB colour comes back exactly.
class CardColorText {
public:
    // The colour in RGB (other specs are converted); an invalid colour gives an empty string.
    static QString format(const QColor &color);
    // An RGB colour, or nothing when the text is not one of the two forms.
    static std::optional<QColor> parse(QStringView text);
};

} // namespace velloria
