#pragma once

#include "editor/card.h"
#include "platform/system/result.h"

#include <QSizeF>

#include <memory>
#include <optional>

class QIODevice;

namespace velloria {

// Cards as the pages of one vector PDF written straight to a device, each page exactly the card
// size in points (never rounded to whole points), text kept as text and fonts embedded. Pages go
// to the device as they are painted, so a file of many pages never sits in memory.
class PdfCardWriter {
public:
    // The device must be open for writing and outlive the writer; every page is pageSize.
    PdfCardWriter(QIODevice *device, const QSizeF &pageSize);
    ~PdfCardWriter();
    PdfCardWriter(const PdfCardWriter &) = delete;
    PdfCardWriter &operator=(const PdfCardWriter &) = delete;

    // Paints the card on a new page. Fails when the page size is empty or the PDF cannot be
    // started, and after an earlier failure.
    std::optional<Error> addPage(const Card &card);
    // Writes the PDF's trailer; fails when no page was added or the device took the bytes only in
    // part. The writer takes no pages after it.
    std::optional<Error> finish();

    int pageCount() const { return m_pages; }

private:
    struct Output;

    std::unique_ptr<Output> m_output;
    QSizeF m_pageSize;
    int m_pages = 0;
    bool m_failed = false;
};

} // namespace velloria
