#pragma once

#include "export/export_format.h"
#include "export/print_layout.h"
#include "merge/guest_cards.h"
#include "platform/system/result.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velloria {

// Writes every guest's card: one multi-page PDF (a card a page, each page exactly the card's
// size) or, with print options, the guests' cards filling print sheets in guest order, or a
// folder of PNG or JPG files named `NNN-<guest>.<suffix>`. Cards are made and
// rendered on all cores and written as they are done, so memory does not grow with the number of
// guests. A cancelled or failed run leaves no half-written file behind: the PDF is written to a
// temporary file renamed into place at the end, and pictures already written are removed.
class MergeWriter {
    Q_DECLARE_TR_FUNCTIONS(MergeWriter)

public:
    // Called on the calling thread as each card is written, in guest order; returning false
    // cancels the run, which then fails with "The merge was cancelled.".
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    struct Overfull {
        qsizetype row = 0; // from 0
        quint64 elementId = 0;
        friend bool operator==(const Overfull &, const Overfull &) = default;
    };
    struct Outcome {
        QStringList files; // the PDF, or every picture in guest order
        qsizetype pages = 0;
        QList<Overfull> overfull;
    };

    // With print options, pages counts sheets; options a sheet cannot hold are refused with
    // PrintLayout::make's message before anything is written.
    static Result<Outcome> writePdf(const GuestCards &cards, const QString &path,
                                    const Progress &progress = {},
                                    const PrintOptions &print = {});
    static Result<Outcome> writeImages(const GuestCards &cards, FormatType format,
                                       QualityType quality, const QString &folder,
                                       const Progress &progress = {});

    // "007-Maria & Tom.png": the guest's number (the row counted from 1), three digits or more,
    // and the guest's name trimmed, with characters unsafe in file names made "_" ("/", "\\",
    // ":*?\"<>|", control characters and bidirectional overrides, a leading dot), cut at 100
    // characters. An empty name gives just "007.png".
    static QString fileName(qsizetype row, const QString &guest, const QString &suffix);
};

} // namespace velloria
