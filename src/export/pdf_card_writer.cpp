#include "pdf_card_writer.h"

#include "editor/card_painter.h"
#include "page_box_filter.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace velloria {

namespace {

// The writer measures pages in whole points, so it gets the card's size rounded up.
QSizeF wholePoints(const QSizeF &size)
{
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

} // namespace

struct PdfCardWriter::Output {
    Output(QIODevice *device, const QSizeF &pageSize)
        : filter(device, wholePoints(pageSize), pageSize), writer(&filter)
    {
    }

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
    const QSizeF whole = wholePoints(m_pageSize);
    if (m_pages == 0) {
        writer.setCreator(QStringLiteral("Velloria"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (!painter.begin(&writer)) {
            m_failed = true;
            return Error{QStringLiteral("The PDF could not be started.")};
        }
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
    } else if (!writer.newPage()) {
        m_failed = true;
        return Error{QStringLiteral("The PDF could not be written.")};
    }
    painter.save();
    // Card points onto the writer's fine device units: what the painter must draw as a bitmap
    // gets the writer's high resolution instead of 72 dpi.
    const qreal unitsPerPoint = writer.resolution() / 72.0;
    painter.scale(unitsPerPoint, unitsPerPoint);
    // PDF pages grow upwards from their bottom edge: the card sits on the bottom of the rounded-up
    // page, which is the whole of the exact one.
    painter.translate(0, whole.height() - m_pageSize.height());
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
