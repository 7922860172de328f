// Any bytes through the card file decoder. A file it accepts must hold what the rest of the app
// relies on (bounded elements, ids it can hand out after, finite geometry), and must come back
// unchanged through the encoder: what is saved again is what was opened.
#include "cards/card_file.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace velloria;
using velloria::fuzz::isFinite;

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

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    velloria::fuzz::startQuietGuiApplication(*argv);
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
