/*
 * Prints through the platform print dialog. Each print method builds a colour high-resolution
 * QPrinter, opens a non-modal dialog that deletes itself on close, and paints only once the dialog
 * is accepted. The printer is held by a shared pointer captured in the accept handler. photoRect
 * fits a photo to the page, centred and keeping its aspect.
 */
#include "system_print_controller.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace velloria {

bool SystemPrintController::isPrintingAvailable() const
{
    // Printing counts as available only when at least one printer is listed.
    return !QPrinterInfo::availablePrinters().isEmpty();
}

QRect SystemPrintController::photoRect(const QSize &photo, const QRect &page)
{
    if (photo.isEmpty() || page.isEmpty())
        return {};
    // A 4000x3000 photo on a 2000x3000 page fits at 2000x1500 and is centred 750 from the top.
    const QSize fitted = photo.scaled(page.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(page.center());
    return target;
}

void SystemPrintController::printImage(QWidget *over, const QImage &image)
{
    if (image.isNull())
        return;
    // The printer outlives this call: the dialog is non-blocking and prints when accepted.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setColorMode(QPrinter::Color);
    printer->setDocName(QStringLiteral("Velloria"));
    auto *dialog = new QPrintDialog(printer.get(), over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Connected with the dialog as context, so the handler lives as long as the dialog. Its
    // captures keep the printer and image alive until then.
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, image] {
        QPainter painter;
        if (!painter.begin(printer.get())) {
            qWarning("Printing could not start.");
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Only the size of the printable area is used. The photo is fitted to a rectangle of that
        // size starting at the painter's origin.
        const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
        painter.drawImage(photoRect(image.size(), QRect(QPoint(0, 0), page.size())), image);
    });
    dialog->open();
}

void SystemPrintController::printSheet(QWidget *over, const QSizeF &sheetSize,
                                       const SheetPainter &paint)
{
    if (sheetSize.isEmpty() || !paint)
        return;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setColorMode(QPrinter::Color);
    printer->setDocName(QStringLiteral("Velloria"));
    // Paper sizes are named upright; a wide sheet is that paper turned.
    const bool landscape = sheetSize.width() > sheetSize.height();
    const QSizeF upright = landscape ? sheetSize.transposed() : sheetSize;
    printer->setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Point),
                                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                       QMarginsF()));
    printer->setFullPage(true);
    auto *dialog = new QPrintDialog(printer.get(), over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, dialog, [printer, paint] {
        QPainter painter;
        if (!painter.begin(printer.get())) {
            qWarning("Printing could not start.");
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Resolution is in dots per inch and there are 72 points to the inch, so scaling lets the
        // painter callback draw in points. At 600 dpi each point is about 8.33 dots.
        const qreal dotsPerPoint = printer->resolution() / 72.0;
        painter.scale(dotsPerPoint, dotsPerPoint);
        paint(painter);
    });
    dialog->open();
}

} // namespace velloria
