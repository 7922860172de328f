#include "label_fitter.h"

#include "card.h"
#include "card_text_layout.h"

#include <cmath>

namespace velloria {

namespace {

// From 2^53 on a double has no room for steps of one: "- 1" leaves the size as it is, and a scan
// would never end. Frames that large come only from broken documents.
constexpr qreal LargestSteppedSize = 9007199254740992.0;

bool fits(const CardTextLayout &layout, const QSizeF &bounds, qreal fontSize)
{
    const QSizeF box = layout.size(fontSize);
    return box.width() <= bounds.width() && box.height() <= bounds.height();
}

} // namespace

qreal LabelFitter::fit(const CardTextLayout &layout, const QSizeF &bounds)
{
    const qreal largest = qMin(bounds.width(), bounds.height());
    if (!(largest >= 0) || largest >= LargestSteppedSize)
        return largest;
    // The sizes are largest - k for k = 0 … floor(largest): below 2^53, subtracting a whole
    // number is exact, so these are the very values the scan's repeated "- 1" produces, and the
    // last one is 0 exactly when largest is whole.
    qreal low = 0;
    qreal high = std::floor(largest) + 1; // first step known to fit, or one past the last step
    if (!fits(layout, bounds, largest - (high - 1)))
        return largest;
    high -= 1;
    while (low < high) {
        const qreal middle = std::floor((low + high) / 2);
        if (fits(layout, bounds, largest - middle))
            high = middle;
        else
            low = middle + 1;
    }
    return largest - low;
}

qreal LabelFitter::fitByScan(const CardTextLayout &layout, const QSizeF &bounds)
{
    const qreal largest = qMin(bounds.width(), bounds.height());
    if (largest >= LargestSteppedSize)
        return largest;
    qreal size = largest;
    for (; size > 0; size -= 1) {
        if (fits(layout, bounds, size))
            return size;
    }
    if (size == 0 && fits(layout, bounds, 0))
        return 0;
    return largest;
}

bool LabelFitter::refit(CardElement &element)
{
    if (!element.text || element.text->isEmpty() || !element.font)
        return false;
    element.font->pointSize =
        fit(*CardTextLayout::shaped(element.font->name, *element.text), element.size);
    return true;
}

} // namespace velloria
