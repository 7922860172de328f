#pragma once

#include "platform/services/print_controller.h"

#include <QRect>
#include <QSize>

namespace velloria {

// Printing through the system's print dialog: a photo is printed in colour, as large as the page
// allows without cropping, centred; a sheet is printed at its real size on paper of its size,
// without margins.
class SystemPrintController : public PrintController {
public:
    bool isPrintingAvailable() const override;
    void printImage(QWidget *over, const QImage &image) override;
    void printSheet(QWidget *over, const QSizeF &sheetSize, const SheetPainter &paint) override;

    // Where the photo lands on a page of that size: fitted, proportions kept, centred.
    static QRect photoRect(const QSize &photo, const QRect &page);
};

} // namespace velloria
