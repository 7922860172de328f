/*
 * Runs the layout command: reads a template document, decodes it, builds the card at the requested
 * width with the app's card builder, and prints the result as one line of JSON. The JSON is put
 * together by hand from small formatters for numbers, strings, colours and frames, so its key
 * order and spacing are fixed. It holds the canvas, the card colour, the background and each
 * placed element in build order, with null for whatever is absent.
 */
#include "layout_command.h"

#include "command_input.h"
#include "editor/template_card_builder.h"
#include "editor/template_document_decoder.h"

#include <QCommandLineParser>

#include <charconv>
#include <cmath>

namespace velloria::cli {

namespace {

using namespace templatedoc;

const QString Usage = QStringLiteral("layout CATNAME N [--width W] | layout --file FILE [--width W]");

// The shortest text that reads back as the same double.
QString number(double value)
{
    // The shortest round-trip form of a double needs at most 24 characters, so 32 always fits.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString jsonString(const std::optional<QString> &text)
{
    // Escapes the quote, the backslash and control characters; every other character, non-ASCII
    // included, is copied as it is.
    if (!text)
        return QStringLiteral("null");
    QString out = QStringLiteral("\"");
    for (const QChar c : *text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + u'"';
}

QString numbers(std::initializer_list<double> values)
{
    QStringList parts;
    for (const double value : values)
        parts.append(number(value));
    // For example {1, 0.5} gives "[1, 0.5]".
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

QString rgb(const TemplateCardBuilder::Rgb &color)
{
    return numbers({color.red, color.green, color.blue});
}

QString frame(const QRectF &r)
{
    return numbers({r.x(), r.y(), r.width(), r.height()});
}

QString element(const CardElement &element, const TemplateCardBuilder::Placed &placed)
{
    if (element.kind == CardElement::Kind::Image) {
        // The document's name, absent included: an empty art name is what an absent one builds.
        const QString &name = element.picture.artName;
        return QStringLiteral("{\"kind\": \"image\", \"frame\": %1, \"image\": %2}")
            .arg(frame(placed.frame), jsonString(name.isEmpty() ? std::nullopt
                                                                : std::optional<QString>(name)));
    }
    return QStringLiteral("{\"kind\": \"text\", \"frame\": %1, \"text\": %2, \"font\": %3, "
                          "\"fontSize\": %4, \"color\": %5}")
        .arg(frame(placed.frame), jsonString(element.text), jsonString(element.font->name),
             number(element.font->pointSize), rgb(placed.textColor.value_or(TemplateCardBuilder::Rgb())));
}

QString layoutJson(const Card &card, const TemplateCardBuilder::Outcome &outcome)
{
    QStringList elements;
    for (const TemplateCardBuilder::Placed &placed : outcome.placed)
        elements.append(element(*card.element(placed.id), placed));
    const QString &background = card.background.picture.artName;
    return QStringLiteral("{\"canvas\": %1, \"cardColor\": %2, \"background\": %3, \"elements\": [%4]}")
        .arg(numbers({card.canvasSize.width(), card.canvasSize.height()}),
             outcome.cardColor ? rgb(*outcome.cardColor) : QStringLiteral("null"),
             background.isEmpty() ? QStringLiteral("null") : jsonString(background),
             elements.join(QStringLiteral(", ")));
}

std::optional<double> positiveNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Rejects text that is not a number, infinity, NaN, zero and negatives; "1e3" gives 1000.
    return ok && std::isfinite(value) && value > 0 ? std::optional<double>(value) : std::nullopt;
}

int runLayout(CliContext &context)
{
    QCommandLineParser parser;
    addFileOption(parser);
    parser.addOption({QStringLiteral("width"), QString(), QStringLiteral("W")});
    if (!parseOptions(parser, context, Usage))
        return WrongUsage;
    // Without --width the card is built at Card::DefaultWidth.
    double width = Card::DefaultWidth;
    if (parser.isSet(QStringLiteral("width"))) {
        const std::optional<double> value = positiveNumber(parser.value(QStringLiteral("width")));
        // A --width that is not a positive finite number is wrong usage.
        if (!value)
            return wrongUsage(context, Usage);
        width = *value;
    }
    // The template is read only after --width is checked, so a bad width is reported without
    // reading anything.
    const Input input = readTemplateInput(parser, context, Usage);
    if (!input.bytes)
        return input.exitCode;
    const QByteArray &bytes = *input.bytes;
    // A document that does not decode is met silently, as the loader meets it.
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(bytes);
    if (!root)
        return DoesNotDecode;
    Card card;
    // Height is width × Card::AspectRatio, the same ratio the contact sheet uses for its
    // thumbnails.
    card.canvasSize = QSizeF(width, width * Card::AspectRatio);
    // build is given the card to fill; layoutJson then reads its elements and background together
    // with the outcome.
    const TemplateCardBuilder::Outcome outcome = TemplateCardBuilder::build(*root, width, card);
    context.out << layoutJson(card, outcome) << '\n';
    return Success;
}

} // namespace

CliCommand layoutCommand()
{
    return {QStringLiteral("layout"),
            QStringLiteral("layout CATNAME N|--file FILE [--width W]  the card a template builds"),
            runLayout};
}

} // namespace velloria::cli
