/*
 * Turns a decoded template document into card contents. build reads the top view's colour, then
 * places image views and labels through a Target, which scales design-space rectangles to the
 * canvas and gives each appended element a fresh id from the card. Every number in the document is
 * text read with parseDecimal. An unreadable rect or colour number becomes 0, but a label's point
 * size must parse or the label is skipped. Each appended element is also reported in the outcome
 * with its frame and, for texts, its unclamped colour.
 */
#include "template_card_builder.h"

#include "editor_log.h"
#include "label_fitter.h"
#include "parse_decimal.h"

namespace velloria {

namespace {

using namespace templatedoc;

// Text that parseDecimal rejects becomes 0.0.
double numberOf(const QString &text)
{
    return parseDecimal(text).value_or(0.0);
}

// Names an element in warnings, e.g. kind "label", index 3 and id "x7" give "label 3 (id x7)";
// without an id the result is "label 3".
QString describe(const char *kind, qsizetype index, const Text &id)
{
    return QStringLiteral("%1 %2%3").arg(QLatin1StringView(kind)).arg(index).arg(
        id ? QStringLiteral(" (id %1)").arg(*id) : QString());
}

// The canvas being filled: the scale from the design space and the records that receive elements.
struct Target {
    // sx and sy are canvas units per design unit, e.g. a 500-wide canvas gives sx = 500 / 1000 =
    // 0.5 and sy = 707 / 1414 = 0.5.
    qreal sx = 1;
    qreal sy = 1;
    Card &card;
    TemplateCardBuilder::Outcome &outcome;

    QRectF scaled(const QRectF &r) const
    {
        // Position and size scale alike, so design rect (100, 200, 300, 50) on a 500-wide canvas
        // becomes (50, 100, 150, 25).
        return QRectF(sx * r.x(), sy * r.y(), sx * r.width(), sy * r.height());
    }

    void append(CardElement element, const QRectF &frame,
                std::optional<TemplateCardBuilder::Rgb> textColor = std::nullopt)
    {
        // The id is taken before appending, so the outcome record and the card element carry the
        // same id; the element goes on top of what the card already holds.
        element.id = card.takeElementId();
        outcome.placed.append({element.id, frame, textColor});
        card.elements.append(std::move(element));
    }
};

void placeImage(const ImageView &view, qsizetype index, Target &target)
{
    const std::optional<QRectF> rect = TemplateCardBuilder::designRect(view.rect);
    if (!rect) {
        qCWarning(lcEditor).noquote()
            << describe("imageView", index, view.id) << "has no complete rect; skipped";
        return;
    }
    const Picture picture{view.image.value_or(QString()), {}, false, {}};
    // A picture exactly DesignHeight tall becomes the background wherever it sits, replaces any
    // earlier background and adds no element; because the comparison is exact, a height of 1413.9
    // is placed as an element.
    if (rect->height() == DesignHeight) {
        target.card.background.picture = picture;
        return;
    }
    CardElement element;
    element.kind = CardElement::Kind::Image;
    const QRectF frame = target.scaled(*rect);
    element.setFrame(frame);
    element.picture = picture;
    target.append(std::move(element), frame);
}

TemplateCardBuilder::Rgb textColorOf(const std::optional<Color> &color)
{
    const auto component = [&color](const Text Color::*member) {
        // A missing colour or component reads as 0, so a label with no colour comes out black.
        return numberOf(color && (*color).*member ? *((*color).*member) : QStringLiteral("0.0"));
    };
    return {component(&Color::red), component(&Color::green), component(&Color::blue)};
}

void placeLabel(const Label &label, qsizetype index, Target &target)
{
    const std::optional<QRectF> rect = TemplateCardBuilder::designRect(label.rect);
    const char *missing = nullptr;
    std::optional<double> pointSize;
    // Checks run in order and only the first missing value is named; pointSize is parsed inside
    // the condition, so a size that is present but not a number also skips the label.
    if (!rect)
        missing = "has no complete rect";
    else if (!label.fontDescription)
        missing = "has no fontDescription";
    else if (!label.fontDescription->name)
        missing = "has no font name";
    else if (!label.fontDescription->pointSize
             || !(pointSize = parseDecimal(*label.fontDescription->pointSize)))
        missing = "has no font pointSize that is a number";
    if (missing) {
        qCWarning(lcEditor).noquote() << describe("label", index, label.id) + u' '
                                             + QLatin1StringView(missing) + QStringLiteral("; skipped");
        return;
    }
    const TemplateCardBuilder::Rgb color = textColorOf(label.color);
    CardElement element;
    element.kind = CardElement::Kind::Text;
    const QRectF frame = target.scaled(*rect);
    element.setFrame(frame);
    element.text = label.text;
    element.font = FontSpec{*label.fontDescription->name, *pointSize};
    element.textColor = color.toColor();
    // The text is refitted before it is appended, so the stored element already fits its frame.
    LabelFitter::refit(element);
    target.append(std::move(element), frame, color);
}

} // namespace

QColor TemplateCardBuilder::Rgb::toColor() const
{
    // QColor takes only 0 to 1 and gives an invalid colour otherwise; documents may hold any number.
    const auto channel = [](double value) { return float(qBound(0.0, value, 1.0)); };
    return QColor::fromRgbF(channel(red), channel(green), channel(blue), 1.0f);
}

std::optional<QRectF> TemplateCardBuilder::designRect(const std::optional<Rect> &rect)
{
    // Any of the four texts missing gives nothing, while a present but unreadable one gives 0.
    // normalized() flips a negative size by moving the origin, e.g. x 100 with width -40 becomes x
    // 60 with width 40.
    if (!rect || !rect->x || !rect->y || !rect->width || !rect->height)
        return std::nullopt;
    return QRectF(numberOf(*rect->x), numberOf(*rect->y), numberOf(*rect->width),
                  numberOf(*rect->height))
        .normalized();
}

TemplateCardBuilder::Outcome TemplateCardBuilder::build(const LogoClass &root, qreal canvasWidth,
                                                        Card &card)
{
    Outcome outcome;
    // Without a view the card is left untouched, canvas size included.
    if (!root.document || !root.document->objects || !root.document->objects->view)
        return outcome;
    const View &view = *root.document->objects->view;
    const qreal canvasHeight = canvasWidth * Card::AspectRatio;
    card.canvasSize = QSizeF(canvasWidth, canvasHeight);

    if (const std::optional<Color> &color = view.color) {
        // All three components are required; alpha is not read and the colour is opaque.
        if (color->red && color->green && color->blue) {
            outcome.cardColor =
                Rgb{numberOf(*color->red), numberOf(*color->green), numberOf(*color->blue)};
            card.background.color = outcome.cardColor->toColor();
        } else {
            qCWarning(lcEditor) << "the view's color lacks a red, green or blue component; the "
                                   "card colour is left as it was";
        }
    }
    // With no subviews the canvas size and colour are still set, but isTemplateLoaded stays false.
    if (!view.subviews)
        return outcome;
    outcome.isTemplateLoaded = true;
    Target target{canvasWidth / DesignWidth, canvasHeight / DesignHeight, card, outcome};
    // All images are placed before any label, so labels sit above images whatever their order in
    // the document.
    const QList<ImageView> images = view.subviews->imageView.value_or(QList<ImageView>());
    for (qsizetype i = 0; i < images.size(); ++i)
        placeImage(images.at(i), i, target);
    const QList<Label> labels = view.subviews->label.value_or(QList<Label>());
    for (qsizetype i = 0; i < labels.size(); ++i)
        placeLabel(labels.at(i), i, target);
    return outcome;
}

} // namespace velloria
