/*
 * Writes the print-ready PDF in two passes. addCard() paints each card through PrintSheetPainter
 * onto sheets of a QPDFWriter that writes to a temporary file. Crop marks are drawn for a sheet
 * once it is full or the writer is finished. finish() then loads the temporary PDF with qpdf, sets
 * the MediaBox, TrimBox and BleedBox of each page, and streams the result through OutputPipeline
 * into an OutputFile. That file is committed only at the very end.
 */
#include "print_pdf_writer.h"

#include "export/pdf_pages.h"
#include "export/print_sheet_painter.h"
#include "platform/system/output_file.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace velloria {

namespace {

// What the PDF library writes goes on to the target file as it comes.
class OutputPipeline : public Pipeline {
public:
    // The next stage is null because this is the last stage of the pipeline: the bytes go to the
    // file.
    explicit OutputPipeline(OutputFile &file) : Pipeline("velloria output", nullptr), m_file(file) {}

    void write(unsigned char const *data, size_t length) override
    {
        // After the first failed write, later bytes are dropped, and that first error is the one
        // reported.
        if (!m_error)
            m_error = m_file.write(QByteArray(reinterpret_cast<const char *>(data), qsizetype(length)));
    }
    void finish() override {}

    const std::optional<Error> &error() const { return m_error; }

private:
    OutputFile &m_file;
    std::optional<Error> m_error;
};

// A rectangle in sheet points (origin top-left) as a PDF box (origin bottom-left).
QPDFObjectHandle box(const QRectF &rect, qreal sheetHeight)
{
    // Flips the y axis. Example: on a sheet 841.89 pt high, a rect from y 20 to 120 becomes a box
    // from 721.89 to 821.89.
    return QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(
        rect.left(), sheetHeight - rect.bottom(), rect.right(), sheetHeight - rect.top()));
}

} // namespace

// The painter is declared last, so it is destroyed first, before the writer and file it paints
// into.
struct PrintPdfWriter::Output {
    QTemporaryFile pages;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
};

PrintPdfWriter::PrintPdfWriter(const QString &path, const PrintLayout &layout)
    : m_output(std::make_unique<Output>()), m_path(path), m_layout(layout)
{
}

PrintPdfWriter::~PrintPdfWriter()
{
    if (m_output->painter.isActive())
        m_output->painter.end();
}

int PrintPdfWriter::sheetCount() const
{
    const int perSheet = int(m_layout.cardSlots().size());
    // Rounds up: 5 cards at 2 per sheet make 3 sheets.
    return perSheet == 0 ? 0 : (m_cards + perSheet - 1) / perSheet;
}

std::optional<Error> PrintPdfWriter::addCard(const Card &card)
{
    if (m_failed)
        return Error{QStringLiteral("The PDF could not be written.")};
    const QList<PrintLayout::Slot> &places = m_layout.cardSlots();
    if (places.isEmpty())
        return Error{QStringLiteral("The card has no size.")};
    QPainter &painter = m_output->painter;
    const QSizeF sheet = m_layout.sheetSize();
    // The card's place on its sheet; place 0 means a new sheet starts with this card.
    const int place = m_cards % int(places.size());
    // The first card opens the temporary file, creates the writer and begins painting, which also
    // makes the first page.
    if (m_cards == 0) {
        if (!m_output->pages.open()) {
            m_failed = true;
            return Error{QStringLiteral("The PDF could not be started.")};
        }
        m_output->writer = std::make_unique<QPdfWriter>(&m_output->pages);
        QPdfWriter &writer = *m_output->writer;
        if (!PdfPages::begin(writer, painter, sheet)) {
            m_failed = true;
            return Error{QStringLiteral("The PDF could not be started.")};
        }
        PdfPages::placeExactPage(writer, painter, sheet);
    } else if (place == 0) {
        // The sheet just filled gets its marks before the writer moves to a new page.
        markSheet();
        if (!m_output->writer->newPage()) {
            m_failed = true;
            return Error{QStringLiteral("The PDF could not be written.")};
        }
    }
    PrintSheetPainter::paintCard(painter, card, m_layout, places[place]);
    ++m_cards;
    return std::nullopt;
}

void PrintPdfWriter::markSheet()
{
    const int perSheet = int(m_layout.cardSlots().size());
    // The number of cards on the last sheet so far. Example: 5 cards at 2 per sheet gives 5 - 2 ×
    // 2 = 1.
    const int onSheet = m_cards - (sheetCount() - 1) * perSheet;
    PrintSheetPainter::paintCropMarks(m_output->painter, m_layout, onSheet);
}

std::optional<Error> PrintPdfWriter::finish()
{
    if (m_failed)
        return Error{QStringLiteral("The PDF could not be written.")};
    if (m_cards == 0)
        return Error{QStringLiteral("The PDF has no pages.")};
    // Set first, so that neither addCard() nor a second finish() can touch a painter that has
    // ended, whether or not this call succeeds.
    m_failed = true;
    markSheet();
    // Ending the painter completes the temporary PDF; flushing puts all its bytes in the file
    // before qpdf reads it by name.
    if (!m_output->painter.end() || !m_output->pages.flush())
        return Error{QStringLiteral("The PDF could not be finished.")};

    const int perSheet = int(m_layout.cardSlots().size());
    const int lastSheet = m_cards - (sheetCount() - 1) * perSheet;
    const QSizeF sheet = m_layout.sheetSize();
    const qreal bleed = m_layout.bleedPoints();
    OutputFile file(m_path);
    if (const std::optional<Error> opened = file.open())
        return opened;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(m_output->pages.fileName().toLocal8Bit().constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // Each page must match a sheet; otherwise the boxes would go to the wrong pages.
        if (int(pages.size()) != sheetCount())
            return Error{QStringLiteral("The PDF could not be finished.")};
        for (size_t i = 0; i < pages.size(); ++i) {
            // Only the last page can be partly filled, so its trim box is the bounding box of just
            // its own cards.
            const QRectF trim = m_layout.trimBox(i + 1 == pages.size() ? lastSheet : perSheet);
            QPDFObjectHandle page = pages[i].getObjectHandle();
            page.replaceKey("/MediaBox", box(QRectF(QPointF(0, 0), sheet), sheet.height()));
            page.replaceKey("/TrimBox", box(trim, sheet.height()));
            page.replaceKey("/BleedBox",
                            box(trim.adjusted(-bleed, -bleed, bleed, bleed), sheet.height()));
        }
        OutputPipeline pipeline(file);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipeline);
        writer.write();
        if (pipeline.error())
            return pipeline.error();
    } catch (const std::exception &) {
        return Error{QStringLiteral("The PDF could not be finished.")};
    }
    // Reached only when every step has succeeded; each earlier return leaves the target
    // uncommitted.
    return file.commit();
}

} // namespace velloria
