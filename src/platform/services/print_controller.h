#pragma once

#include <QSizeF>

#include <functional>

class QImage;
class QPainter;
class QWidget;

namespace velloria {

// The system print dialog for a picture, or for a sheet painted at its real size.
class PrintController {
public:
    // Paints a sheet in points from its top-left corner.
    using SheetPainter = std::function<void(QPainter &painter)>;

    virtual ~PrintController() = default;
    // Whether the system has a printer to print to.
    virtual bool isPrintingAvailable() const = 0;
    // Shows the print dialog for one photo; returns at once.
    virtual void printImage(QWidget *over, const QImage &image) = 0;
    // Shows the print dialog for one sheet of that size in points, on paper of that size and
    // unscaled; returns at once.
    virtual void printSheet(QWidget *over, const QSizeF &sheetSize, const SheetPainter &paint) = 0;
};

} // namespace velloria
