// Any bytes through the card file decoder. A file it accepts must hold what the rest of the app
// relies on (bounded elements, ids it can hand out after, finite geometry), and must come back
// unchanged through the encoder: what is saved again is what was opened.
#include "cards/card_file.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace velloria;

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

void check(const CardDocument &document)
{
    const Card &card = document.card;
    if (card.elements.size() > 1000 || card.canvasSize.isEmpty())
        std::abort();
    for (const CardElement &element : card.elements) {
        if (element.id > card.lastElementId || !isFinite(element.frame())
            || !(element.opacity >= 0 && element.opacity <= 1))
            std::abort();
        const QImage &bitmap = element.picture.bitmap;
        if (qint64(bitmap.width()) * bitmap.height() > CardFile::MaxPicturePixels)
            std::abort();
    }
}

} // namespace

// Decoding pictures needs a GUI application's image plugins; the offscreen platform needs no
// display. Qt's console lines about damaged pictures would drown libFuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static QGuiApplication app(argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Result<CardDocument> decoded = CardFile::decode(bytes);
    if (!decoded)
        return 0;
    check(*decoded);
    const Result<CardDocument> again = CardFile::decode(CardFile::encode(*decoded));
    if (!again || !(*again == *decoded))
        std::abort();
    return 0;
}
