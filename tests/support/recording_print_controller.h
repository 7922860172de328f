#pragma once

#include "platform/services/print_controller.h"

#include <QImage>
#include <QList>
#include <QPainter>

namespace velloria::test {

// A print controller with or without a printer, keeping the photos it was asked to print and the
// sheets, painted at one pixel per point on white.
class RecordingPrintController : public PrintController {
public:
    struct Sheet {
        QSizeF size;
        QImage painted;
    };

    bool isPrintingAvailable() const override { return m_available; }
    void printImage(QWidget *, const QImage &image) override { m_printed.append(image); }
    void printSheet(QWidget *, const QSizeF &sheetSize, const SheetPainter &paint) override
    {
        QImage painted(sheetSize.toSize(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::white);
        QPainter painter(&painted);
        paint(painter);
        painter.end();
        m_sheets.append(Sheet{sheetSize, painted});
    }

    void setPrintingAvailable(bool available) { m_available = available; }
    const QList<QImage> &printed() const { return m_printed; }
    const QList<Sheet> &sheets() const { return m_sheets; }

private:
    bool m_available = true;
    QList<QImage> m_printed;
    QList<Sheet> m_sheets;
};

} // namespace velloria::test
