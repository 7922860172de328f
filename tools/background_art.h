#pragma once

#include <QImage>
#include <QSize>

namespace velloria {

// The background pictures shipped in the content tree, drawn in code: soft colour blends and
// light patterns that sit well behind a card's texts. Numbers count from 1; every call with the
// same number and size draws the same picture.
class BackgroundArt {
public:
    static constexpr int GradientCount = 14;
    static constexpr int GeneralCount = 10;

    // Two- and three-colour linear and radial blends; opaque.
    static QImage gradient(int number, const QSize &size);
    // Textures and patterns (dots, confetti, linen, marble, paper, stripes, stars …); opaque.
    static QImage general(int number, const QSize &size);
};

} // namespace velloria
