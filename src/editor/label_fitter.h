#pragma once

#include <QSizeF>

namespace velloria {

class CardTextLayout;
struct CardElement;

// The font size a canvas text takes in its bounds: of the sizes min(w, h), min(w, h) - 1, … while
// above 0 (and 0 when the steps reach it exactly), the first whose text box fits inside the
// bounds; min(w, h) when none does, and for sides of 2^53 or more, where steps of one do not exist.
class LabelFitter {
public:
    // By bisection over the sizes: equal to fitByScan because the box grows monotonically with
    // the size (see CardTextLayout::size), at about ten box computations instead of up to one per
    // point.
    static qreal fit(const CardTextLayout &layout, const QSizeF &bounds);
    // Every size in turn, from the largest: the reference fit.
    static qreal fitByScan(const CardTextLayout &layout, const QSizeF &bounds);
    // Sets the element's font size to its fit; false, leaving the element as it was, when it has
    // no text (or an empty one) or no font.
    static bool refit(CardElement &element);
};

} // namespace velloria
