// Any bytes through the template document decoder, the texts the loader reads as numbers through
// parseDecimal, and a decoded document on to where the loader takes it next: the card built from
// it with every text fitted to its frame.
#include "editor/parse_decimal.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace velloria;
using velloria::fuzz::isFinite;
using namespace velloria::templatedoc;

void readNumber(const Text &text)
{
    if (!text)
        return;
    const std::optional<double> value = parseDecimal(*text);
    if (value && !std::isfinite(*value))
        std::abort();
}

void readRect(const std::optional<Rect> &rect)
{
    if (!rect)
        return;
    for (const Text *text : {&rect->x, &rect->y, &rect->width, &rect->height})
        readNumber(*text);
}

// The builder may skip what it cannot read, but what it places must be drawable: finite frames,
// and fitted sizes that are finite and never negative.
void buildCard(const LogoClass &root)
{
    Card card;
    TemplateCardBuilder::build(root, Card::DefaultWidth, card);
    for (const CardElement &element : card.elements) {
        if (!isFinite(element.frame()))
            std::abort();
        if (element.font && (!std::isfinite(element.font->pointSize) || element.font->pointSize < 0))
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
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(bytes);
    if (!root)
        return 0;
    buildCard(*root);
    if (!root->document || !root->document->objects || !root->document->objects->view)
        return 0;
    const View &view = *root->document->objects->view;
    if (view.color) {
        readNumber(view.color->red);
        readNumber(view.color->green);
        readNumber(view.color->blue);
    }
    if (!view.subviews)
        return 0;
    if (view.subviews->imageView) {
        for (const ImageView &image : *view.subviews->imageView)
            readRect(image.rect);
    }
    if (view.subviews->label) {
        for (const Label &label : *view.subviews->label) {
            readRect(label.rect);
            if (label.fontDescription)
                readNumber(label.fontDescription->pointSize);
        }
    }
    return 0;
}
