#include "merge_writer.h"

#include "export/canvas_renderer.h"
#include "export/pdf_card_writer.h"
#include "export/print_pdf_writer.h"
#include "platform/system/unique_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QSaveFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>

namespace velloria {

namespace {

// A guest's part of a file name is cut at this many characters, and at this many bytes of UTF-8
// so that the whole name, its row, a " (n)" and the hidden temporary's extra characters stay
// within the 255 bytes a file system allows.
constexpr qsizetype MaxGuestChars = 100;
constexpr qsizetype MaxGuestBytes = 200;

Error cancelled()
{
    return Error{MergeWriter::tr("The merge was cancelled.")};
}

// What an image task leaves: the file it wrote, or why it wrote none.
struct WrittenImage {
    QString path;
    QList<quint64> overfull;
    QString error;
};

// Makes make(row) for every row on a pool of all cores, a bounded number ahead of the one being
// taken so memory stays flat, and hands each result to take(row, result) on the calling thread in
// row order, reporting progress after each. Stops at take's first error or when progress answers
// false; results made but not taken then go to drop. Every task has finished when it returns, so
// nothing reads the caller's data any longer.
template <typename T, typename Make, typename Take, typename Drop>
std::optional<Error> inRowOrder(qsizetype count, const Make &make, const Take &take, const Drop &drop,
                                const MergeWriter::Progress &progress)
{
    QThreadPool pool;
    pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    const qsizetype ahead = 2 * pool.maxThreadCount();
    std::deque<QFuture<T>> pending;
    qsizetype next = 0;
    std::optional<Error> failure;
    for (qsizetype row = 0; row < count && !failure; ++row) {
        for (; next < count && next - row < ahead; ++next)
            pending.push_back(QtConcurrent::run(&pool, make, next));
        T result = pending.front().result();
        pending.pop_front();
        failure = take(row, std::move(result));
        if (!failure && progress && !progress(row + 1, count))
            failure = cancelled();
    }
    for (QFuture<T> &future : pending)
        drop(future.result());
    return failure;
}

QList<MergeWriter::Overfull> overfullOf(qsizetype row, const QList<quint64> &elements)
{
    QList<MergeWriter::Overfull> overfull;
    for (const quint64 id : elements)
        overfull.append({row, id});
    return overfull;
}

// Nothing, or why the target must not be replaced: a rename would put the PDF in place of a
// device or a FIFO the person named.
std::optional<Error> refusedTarget(const QString &path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return Error{QStringLiteral("%1 is not a regular file; it was left as it is").arg(path)};
    return std::nullopt;
}

// Bidirectional embeddings, overrides and isolates: in a file name they make "gnp.exe" read as
// "exe.png".
bool reordersText(QChar character)
{
    switch (character.direction()) {
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return false;
    }
}

// The guests' cards on print sheets. The writer paints into a temporary file and writes the
// target only when it finishes, so a cancelled or failed run leaves the target as it was.
Result<MergeWriter::Outcome> writePrintSheets(const GuestCards &cards, const QString &path,
                                              const PrintLayout &layout,
                                              const MergeWriter::Progress &progress)
{
    MergeWriter::Outcome outcome;
    PrintPdfWriter sheets(path, layout);
    const auto make = [&cards](qsizetype row) { return cards.cardFor(row); };
    const auto take = [&](qsizetype row, GuestCard card) -> std::optional<Error> {
        outcome.overfull.append(overfullOf(row, card.overfullElements));
        return sheets.addCard(card.card);
    };
    std::optional<Error> failure =
        inRowOrder<GuestCard>(cards.count(), make, take, [](const GuestCard &) {}, progress);
    if (!failure)
        failure = sheets.finish();
    if (failure)
        return *failure;
    outcome.files.append(path);
    outcome.pages = sheets.sheetCount();
    return outcome;
}

} // namespace

Result<MergeWriter::Outcome> MergeWriter::writePdf(const GuestCards &cards, const QString &path,
                                                   const Progress &progress,
                                                   const PrintOptions &print)
{
    if (cards.count() == 0)
        return Error{tr("The guest list has no guests.")};
    if (std::optional<Error> refused = refusedTarget(path))
        return *refused;
    if (!print.isPlain()) {
        const Result<PrintLayout> layout = PrintLayout::make(cards.card().canvasSize, print);
        if (!layout)
            return layout.error();
        return writePrintSheets(cards, path, *layout, progress);
    }
    // Discarded unless committed, so a cancelled or failed run leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error{tr("Could not write %1: %2").arg(path, file.errorString())};
    Outcome outcome;
    PdfCardWriter pdf(&file, cards.card().canvasSize);
    const auto make = [&cards](qsizetype row) { return cards.cardFor(row); };
    const auto take = [&](qsizetype row, GuestCard card) -> std::optional<Error> {
        outcome.overfull.append(overfullOf(row, card.overfullElements));
        return pdf.addPage(card.card);
    };
    std::optional<Error> failure =
        inRowOrder<GuestCard>(cards.count(), make, take, [](const GuestCard &) {}, progress);
    if (!failure)
        failure = pdf.finish();
    if (failure) {
        file.cancelWriting();
        return *failure;
    }
    if (!file.commit())
        return Error{tr("Could not write %1: %2").arg(path, file.errorString())};
    outcome.files.append(path);
    outcome.pages = pdf.pageCount();
    return outcome;
}

Result<MergeWriter::Outcome> MergeWriter::writeImages(const GuestCards &cards, FormatType format,
                                                      QualityType quality, const QString &folder,
                                                      const Progress &progress)
{
    if (format == FormatType::PDF)
        return Error{tr("Pictures are written as PNG or JPG.")};
    if (cards.count() == 0)
        return Error{tr("The guest list has no guests.")};
    const bool newFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return Error{tr("Could not create the folder %1.").arg(folder)};
    const QString suffix = format == FormatType::PNG ? QStringLiteral("png") : QStringLiteral("jpg");
    const qreal jpegFactor = jpegCompressionFactor(quality);

    const auto make = [&](qsizetype row) {
        GuestCard card = cards.cardFor(row);
        WrittenImage written{QString(), card.overfullElements, QString()};
        const QImage image = CanvasRenderer::renderImage(card.card);
        const QByteArray bytes = format == FormatType::PNG
                                     ? CanvasRenderer::encodePng(image)
                                     : CanvasRenderer::encodeJpeg(image, jpegFactor);
        if (bytes.isEmpty()) {
            written.error = tr("The card of guest %1 could not be rendered.").arg(row + 1);
            return written;
        }
        const Result<QString> path =
            UniqueFile::write(folder, fileName(row + 1, cards.guestName(row), suffix), bytes);
        if (path)
            written.path = *path;
        else
            written.error = path.error().message;
        return written;
    };
    Outcome outcome;
    const auto take = [&outcome](qsizetype row, WrittenImage written) -> std::optional<Error> {
        if (!written.error.isEmpty())
            return Error{written.error};
        outcome.files.append(written.path);
        outcome.overfull.append(overfullOf(row, written.overfull));
        return std::nullopt;
    };
    QStringList strays;
    const auto drop = [&strays](const WrittenImage &written) {
        if (!written.path.isEmpty())
            strays.append(written.path);
    };
    if (std::optional<Error> failure =
            inRowOrder<WrittenImage>(cards.count(), make, take, drop, progress)) {
        for (const QString &path : outcome.files + strays)
            QFile::remove(path);
        if (newFolder)
            QDir().rmdir(folder);
        return *failure;
    }
    outcome.pages = outcome.files.size();
    return outcome;
}

QString MergeWriter::fileName(qsizetype row, const QString &guest, const QString &suffix)
{
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString name;
    qsizetype bytes = 0;
    const QString trimmed = guest.trimmed();
    for (qsizetype i = 0; i < trimmed.size() && name.size() < MaxGuestChars;) {
        // A pair of surrogates is one character: it is kept or cut whole.
        const qsizetype length = trimmed.at(i).isHighSurrogate() && i + 1 < trimmed.size() ? 2 : 1;
        QString character = trimmed.mid(i, length);
        i += length;
        const QChar first = character.front();
        if (unsafe.contains(first) || first.category() == QChar::Other_Control
            || reordersText(first) || (length == 1 && first.isSurrogate()))
            character = QStringLiteral("_");
        bytes += character.toUtf8().size();
        if (bytes > MaxGuestBytes || name.size() + character.size() > MaxGuestChars)
            break;
        name += character;
    }
    if (name.startsWith(u'.'))
        name[0] = u'_';
    const QString number = QString::number(row).rightJustified(3, u'0');
    return (name.isEmpty() ? number : number + u'-' + name) + u'.' + suffix;
}

} // namespace velloria
