/*
 * Runs template FILE: it decodes the file as a template document and prints, with keys in a fixed
 * order, how many image views, labels, resource images and custom-font arrays it holds. A file
 * that cannot be read returns the input's exit code, and a decode error prints "error: " with the
 * message and returns DoesNotDecode.
 */
#include "template_command.h"

#include "command_input.h"
#include "editor/template_document_decoder.h"

namespace velloria::cli {

namespace {

using namespace templatedoc;

const QString Usage = QStringLiteral("template FILE");

// An absent list prints as null and an empty one as 0, so the output tells "missing" apart from
// "present but empty".
template <typename Record>
QString length(const std::optional<QList<Record>> &list)
{
    return list ? QString::number(list->size()) : QStringLiteral("null");
}

int runTemplate(CliContext &context)
{
    if (context.arguments.size() != 1)
        return wrongUsage(context, Usage);
    const Input input = readInputFile(context.arguments.first(), context.err);
    if (!input.bytes)
        return input.exitCode;
    const QByteArray &bytes = *input.bytes;
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(bytes);
    if (!root) {
        context.err << "error: " << root.error().message << '\n';
        return DoesNotDecode;
    }
    const std::optional<Document> &document = root->document;
    std::optional<QList<ImageView>> imageViews;
    std::optional<QList<Label>> labels;
    // Every level of this chain is optional; if any one is missing, both imageViews and labels
    // stay absent and print as null.
    if (document && document->objects && document->objects->view
        && document->objects->view->subviews) {
        imageViews = document->objects->view->subviews->imageView;
        labels = document->objects->view->subviews->label;
    }
    std::optional<QList<Image>> images;
    // The resource images and the font arrays hang off separate branches of the document, so each
    // is looked up on its own and one can be present without the other.
    if (document && document->resources)
        images = document->resources->image;
    std::optional<QList<Array1>> fontArrays;
    if (document && document->customFonts)
        fontArrays = document->customFonts->array;
    // Written by hand: the keys stay in this order.
    context.out << "{\"imageView\": " << length(imageViews) << ", \"label\": " << length(labels)
                << ", \"image\": " << length(images) << ", \"array\": " << length(fontArrays)
                << "}\n";
    return Success;
}

} // namespace

CliCommand templateCommand()
{
    return {QStringLiteral("template"),
            QStringLiteral("template FILE         decode a template document, count its lists"),
            runTemplate};
}

} // namespace velloria::cli
