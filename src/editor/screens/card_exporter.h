#pragma once

class QImage;

namespace velloria {

struct Card;

// What the editor hands the screen registered as "ExportVC" before pushing it: the card to render
// and its snapshot. The export screen implements it, so the editor never includes it.
class CardExporter {
public:
    virtual ~CardExporter() = default;
    virtual void setExportView(const Card &card) = 0;
    virtual void setExportImage(const QImage &image) = 0;
};

} // namespace velloria
