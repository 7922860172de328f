#pragma once

#include "cli_command.h"
#include "editor/card.h"
#include "export/export_format.h"
#include "export/print_layout.h"

#include <QByteArray>

#include <optional>

class QCommandLineParser;

namespace velloria::cli {

// What the commands that export cards share: the card they start from and the names of the
// formats and qualities they write.

struct ExportOptions {
    FormatType format = FormatType::JPG;
    QualityType quality = QualityType::Low;
    QString out;
};

// Adds "--card FILE", "--format FORMAT", "--quality QUALITY" and "--out PATH".
void addExportOptions(QCommandLineParser &parser);
// The format, the quality (low when not given) and the output path the parser was given;
// nothing when one of format and out is missing or empty, or a name is unknown: wrong usage.
std::optional<ExportOptions> exportOptions(const QCommandLineParser &parser);

// Adds "--bleed MM", "--crop-marks", "--sheet SHEET" and "--per-sheet N".
void addPrintOptions(QCommandLineParser &parser);
// How the PDF is made ready for printing: plain when no print option is given, else a bleed of 0
// to 5 mm (0 when not given), crop marks when asked, a sheet ("a4", "letter", "a5", each
// optionally "-landscape", any case; a card-sized page when not given) holding 1, 2 or 4 cards.
// Nothing when a value is out of range or unknown, or when a print option comes with a format
// other than PDF: wrong usage. Options equal to plain ones (just "--bleed 0") write the plain
// PDF, whose page is the card and so already its trim and bleed, as the export screen does.
std::optional<PrintOptions> printOptions(const QCommandLineParser &parser, FormatType format);

// "jpg", "png", "pdf" (any case); nothing for another name.
std::optional<FormatType> formatNamed(const QString &name);
// "low", "medium", "high" (any case); nothing for another name.
std::optional<QualityType> qualityNamed(const QString &name);

// The card a template document builds at the default width. A document that does not decode is
// said on err and gives exit 1 in exitCode.
std::optional<Card> templateCard(const QByteArray &document, CliContext &context, int &exitCode);
// The card a card file keeps, as the app opens it. A file that cannot be read or does not decode
// is said on err, with the exit code readInputFile or decoding gives.
std::optional<Card> keptCard(const QString &path, CliContext &context, int &exitCode);

} // namespace velloria::cli
