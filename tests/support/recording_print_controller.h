#pragma once

#include "platform/services/print_controller.h"

#include <QImage>
#include <QList>

namespace velloria::test {

// A print controller with or without a printer, keeping the photos it was asked to print.
class RecordingPrintController : public PrintController {
public:
    bool isPrintingAvailable() const override { return m_available; }
    void printImage(QWidget *, const QImage &image) override { m_printed.append(image); }

    void setPrintingAvailable(bool available) { m_available = available; }
    const QList<QImage> &printed() const { return m_printed; }

private:
    bool m_available = true;
    QList<QImage> m_printed;
};

} // namespace velloria::test
