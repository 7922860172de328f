// Any bytes through the template document decoder, the texts the loader reads as numbers through
// parseDecimal, and a decoded document on to where the loader takes it next: the card built from
// it with every text fitted to its frame.
#include "editor/parse_decimal.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace velloria;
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

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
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

// Fonts and text layout need a GUI application; the offscreen platform needs no display. Qt's
// console lines about skipped elements would drown libFuzzer's own output.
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
