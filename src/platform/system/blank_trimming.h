#pragma once

#include <QString>

namespace velloria {

// Takes spaces and tabs off both ends of what a person typed, and nothing else: a line break at
// either end stays, as the screens that refuse a blank entry want.
class BlankTrimming {
public:
    BlankTrimming() = delete;
    static QString trimmed(const QString &text);
};

} // namespace velloria
