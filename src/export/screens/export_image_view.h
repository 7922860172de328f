#pragma once

#include "platform/screens/fitted_image_view.h"

namespace velloria {

// The export preview: the card's snapshot drawn as large as the view allows, proportions kept,
// centred, with a thin outline so a white card stands out from the screen.
class ExportImageView : public FittedImageView {
    Q_OBJECT
public:
    explicit ExportImageView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velloria
