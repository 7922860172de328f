#pragma once

#include "print_layout.h"

#include "editor/card.h"
#include "platform/system/result.h"

#include <QString>

#include <memory>
#include <optional>

namespace velloria {

// Cards on the sheets of a print-ready PDF: each card painted with its bleed into its place on
// the sheet, crop marks around the cards, and every page given its MediaBox (the sheet), TrimBox
// and BleedBox, so a print shop's software knows where to cut. The pages are painted into a
// temporary file; finish() sets the boxes and writes the target whole or not at all.
class PrintPdfWriter {
public:
    PrintPdfWriter(const QString &path, const PrintLayout &layout);
    ~PrintPdfWriter();
    PrintPdfWriter(const PrintPdfWriter &) = delete;
    PrintPdfWriter &operator=(const PrintPdfWriter &) = delete;

    // Paints the card in the next place, on a new sheet when the last one is full.
    std::optional<Error> addCard(const Card &card);
    // Fails when no card was added or the target could not be written; takes no cards after.
    std::optional<Error> finish();

    int sheetCount() const;

private:
    struct Output;

    void markSheet();

    std::unique_ptr<Output> m_output;
    QString m_path;
    PrintLayout m_layout;
    int m_cards = 0;
    bool m_failed = false;
};

} // namespace velloria
