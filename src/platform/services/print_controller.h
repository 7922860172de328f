#pragma once

class QImage;
class QWidget;

namespace velloria {

// The system print dialog for a picture.
class PrintController {
public:
    virtual ~PrintController() = default;
    // Whether the system has a printer to print to.
    virtual bool isPrintingAvailable() const = 0;
    // Shows the print dialog for one photo; returns at once.
    virtual void printImage(QWidget *over, const QImage &image) = 0;
};

} // namespace velloria
