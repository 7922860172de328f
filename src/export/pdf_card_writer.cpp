/*
 * Writes cards as pages of a PDF. QPdfWriter draws into a PageBoxFilter, which passes its bytes on
 * to the caller's device while setting each rounded page box to the exact card size. Pages are
 * added one by one; then finish ends the painter, releases what the filter held back and checks
 * that every page had its box set.
 */
#include "pdf_card_writer.h"

#include "editor/card_painter.h"
#include "export/pdf_pages.h"
#include "page_box_filter.h"

#include <QPainter>
#include <QPdfWriter>


namespace velloria {

struct PdfCardWriter::Output {
    Output(QIODevice *device, const QSizeF &pageSize)
        : filter(device, PdfPages::wholePoints(pageSize), pageSize), writer(&filter)
    {
    }

    // Declared before the writer, which writes into it, so it is built first and destroyed last.
    PageBoxFilter filter;
    QPdfWriter writer;
    QPainter painter;
};

PdfCardWriter::PdfCardWriter(QIODevice *device, const QSizeF &pageSize)
    : m_output(std::make_unique<Output>(device, pageSize)), m_pageSize(pageSize)
{
}

PdfCardWriter::~PdfCardWriter()
{
    // Ends a painter that finish never ended.
    if (m_output->painter.isActive())
        m_output->painter.end();
}

std::optional<Error> PdfCardWriter::addPage(const Card &card)
{
    if (m_pageSize.isEmpty())
        return Error{QStringLiteral("The card has no size.")};
    if (m_failed)
        return Error{QStringLiteral("The PDF could not be written.")};
    QPdfWriter &writer = m_output->writer;
    QPainter &painter = m_output->painter;
    if (m_pages == 0) {
        if (!PdfPages::begin(writer, painter, m_pageSize)) {
            m_failed = true;
            return Error{QStringLiteral("The PDF could not be started.")};
        }
    } else if (!writer.newPage()) {
        m_failed = true;
        return Error{QStringLiteral("The PDF could not be written.")};
    }
    painter.save();
    PdfPages::placeExactPage(writer, painter, m_pageSize);
    CardPainter::paintCard(painter, card);
    painter.restore();
    ++m_pages;
    return std::nullopt;
}

std::optional<Error> PdfCardWriter::finish()
{
    if (m_failed)
        return Error{QStringLiteral("The PDF could not be written.")};
    if (m_pages == 0)
        return Error{QStringLiteral("The PDF has no pages.")};
    // Marks the writer spent even on success, so later calls report an error instead of using the
    // ended painter.
    m_failed = true;
    if (!m_output->painter.end())
        return Error{QStringLiteral("The PDF could not be finished.")};
    if (!m_output->filter.release())
        return Error{QStringLiteral("The PDF could not be written.")};
    if (m_output->filter.boxesSet() != m_pages)
        return Error{QStringLiteral("The PDF page could not be given the card's size.")};
    return std::nullopt;
}

} // namespace velloria
