/*
 * Decodes small JSON template documents assembled from string helpers and runs TemplateCardBuilder
 * on them. The checks cover how design-space rects are scaled to the canvas width and which image
 * becomes the background. They also cover the order of new elements, colour and font handling, and
 * which elements are skipped with a warning. Other tests load resources by category and number and
 * require every shipped template to build with no console line and with installed fonts only.
 */
#include "editor/template_card_builder.h"

#include "catalog/asset_addresses.h"
#include "editor/card_fonts.h"
#include "editor/label_fitter.h"
#include "editor/template_document_decoder.h"
#include "editor/template_resource.h"
#include "message_capture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::templatedoc;
using velloria::test::MessageCapture;

namespace {

// Pairs the card a build writes into with the Outcome the build returns, so tests can check both.
struct Built {
    Card card;
    TemplateCardBuilder::Outcome outcome;
};

// Decodes json and, only on success, builds into a fresh Card at the given canvas width, 375 by
// default. A decode failure is reported through EXPECT_TRUE and leaves a default card and outcome.
Built build(const QByteArray &json, qreal width = 375)
{
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(json);
    EXPECT_TRUE(root.ok()) << (root.ok() ? std::string() : root.error().message.toStdString());
    Built built;
    if (root)
        built.outcome = TemplateCardBuilder::build(*root, width, built.card);
    return built;
}

// Wraps members in document.objects.view. The helpers below join raw string pieces, so the joined
// result has to be valid JSON.
QByteArray view(const char *members)
{
    return QByteArray(R"({"document": {"objects": {"view": {)") + members + "}}}}";
}

// Rect values are written as JSON strings, the form the document format uses, not as numbers.
QByteArray rect(const char *x, const char *y, const char *w, const char *h)
{
    return QByteArray(R"("rect": {"_x": ")") + x + R"(", "_y": ")" + y + R"(", "_width": ")" + w
           + R"(", "_height": ")" + h + R"("})";
}

QByteArray imageView(const QByteArray &rectMember, const char *image)
{
    return "{" + rectMember + R"(, "_image": ")" + image + R"("})";
}

// more goes right after the _text member, so it has to begin with a comma when it is not empty.
QByteArray label(const QByteArray &rectMember, const char *text, const QByteArray &more)
{
    return "{" + rectMember + R"(, "_text": ")" + text + R"(")" + more + "}";
}

// The point size 20 is only a starting size; the builder fits each text to its frame.
const QByteArray Font = R"(, "fontDescription": {"_name": "OpenSans", "_pointSize": "20"})";

// Reads a frame from the outcome's placed list, which the tests index in the same order as the new
// elements.
QRectF frameOf(const Built &built, qsizetype index)
{
    return built.outcome.placed.at(index).frame;
}

} // namespace

// The scale is 375/1000 = 0.375. Rect 100,200,500,100 becomes 37.5,75,187.5,37.5, and a 1414-unit
// design height gives a canvas height of 530.25.
TEST(TemplateCardBuilder, ScalesTheDesignSpaceToTheCanvas)
{
    const Built built = build(view(R"("subviews": {"imageView": [)"
                                   + imageView(rect("100", "200", "500", "100"), "cloud") + ","
                                   + imageView(rect("300", "10", "-200", "50"), "moon") + "]}"));
    EXPECT_TRUE(built.outcome.isTemplateLoaded);
    EXPECT_EQ(built.card.canvasSize, QSizeF(375, 530.25));
    ASSERT_EQ(built.card.elements.size(), 2);
    EXPECT_EQ(frameOf(built, 0), QRectF(37.5, 75, 187.5, 37.5));
    EXPECT_EQ(built.card.elements.at(0).frame(), QRectF(37.5, 75, 187.5, 37.5));
    EXPECT_EQ(built.card.elements.at(0).picture.artName, QStringLiteral("cloud"));
    // A negative width moves the origin to the smaller edge: x 100, width 200 before scaling.
    EXPECT_EQ(frameOf(built, 1), QRectF(37.5, 3.75, 75, 18.75));
}

// Only an image exactly 1414 units tall becomes the background; one 1413.9 tall stays an ordinary
// element. The background is not counted among the elements.
TEST(TemplateCardBuilder, OnlyAnImageExactlyAsTallAsTheDesignIsTheBackground)
{
    const Built built = build(view(R"("subviews": {"imageView": [)"
                                   + imageView(rect("0", "0", "1000", "1414"), "bg_gold_frame") + ","
                                   + imageView(rect("0", "0", "1000", "1413.9"), "cloud") + "]}"));
    EXPECT_EQ(built.card.background.picture.artName, QStringLiteral("bg_gold_frame"));
    ASSERT_EQ(built.card.elements.size(), 1);
    EXPECT_EQ(built.card.elements.at(0).picture.artName, QStringLiteral("cloud"));
}

// The element already on the card keeps index 0. New images follow, then texts, each in document
// order, even though the labels come first in the JSON.
TEST(TemplateCardBuilder, ImagesThenTextsInDocumentOrderAboveWhatTheCardHeld)
{
    Card card;
    CardElement existing;
    existing.id = card.takeElementId();
    card.elements.append(existing);
    const QByteArray json =
        view(R"("subviews": {"label": [)" + label(rect("0", "0", "500", "100"), "first", Font) + ","
             + label(rect("0", "100", "500", "100"), "second", Font) + R"(], "imageView": [)"
             + imageView(rect("0", "0", "10", "10"), "a") + ","
             + imageView(rect("0", "0", "10", "10"), "b") + "]}");
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(json);
    ASSERT_TRUE(root.ok());
    TemplateCardBuilder::build(*root, 375, card);
    ASSERT_EQ(card.elements.size(), 5);
    EXPECT_EQ(card.elements.at(0).id, existing.id);
    EXPECT_EQ(card.elements.at(1).picture.artName, QStringLiteral("a"));
    EXPECT_EQ(card.elements.at(2).picture.artName, QStringLiteral("b"));
    EXPECT_EQ(card.elements.at(3).text, QStringLiteral("first"));
    EXPECT_EQ(card.elements.at(4).text, QStringLiteral("second"));
}

// A single imageView object builds as a list of one. A label list that fails to decode, here with
// a number for _text, is dropped like an absent one. The image still builds and the template still
// counts as loaded.
TEST(TemplateCardBuilder, MissingOrFailingLabelListGivesImagesOnly)
{
    const QByteArray image = imageView(rect("0", "0", "10", "10"), "a");
    for (const QByteArray &subviews :
         {QByteArray(R"("subviews": {"imageView": )" + image + "}"),
          QByteArray(R"("subviews": {"imageView": )" + image + R"(, "label": [{"_text": 5}]})")}) {
        const Built built = build(view(subviews));
        EXPECT_TRUE(built.outcome.isTemplateLoaded);
        ASSERT_EQ(built.card.elements.size(), 1);
        EXPECT_EQ(built.card.elements.at(0).kind, CardElement::Kind::Image);
    }
}

// Absent channels default to 0, and a channel counts only when parseDecimal accepts it. So " 0.5"
// with its leading space gives 0, while "1e-1" gives 0.1. Rgb keeps out-of-range values such as
// 255 and -2. The QColor is clamped to 0..1 and has alpha 1 whatever _alpha says.
TEST(TemplateCardBuilder, ColourDefaultsAndTheNumberRule)
{
    const struct {
        const char *color;
        TemplateCardBuilder::Rgb expected;
    } cases[] = {
        {"", {0, 0, 0}},
        {R"(, "color": {"_red": "1"})", {1, 0, 0}},
        {R"(, "color": {"_red": "0.2314", "_green": " 0.5", "_blue": "1e-1", "_alpha": "0"})",
         {0.2314, 0, 0.1}},
        {R"(, "color": {"_red": "255", "_green": "-2", "_blue": "0.5"})", {255, -2, 0.5}},
    };
    for (const auto &c : cases) {
        const Built built = build(view(R"("subviews": {"label": )"
                                       + label(rect("0", "0", "500", "100"), "Hi", Font + c.color)
                                       + "}"));
        ASSERT_EQ(built.outcome.placed.size(), 1) << c.color;
        EXPECT_EQ(built.outcome.placed.at(0).textColor, c.expected) << c.color;
        const QColor color = *built.card.elements.at(0).textColor;
        EXPECT_EQ(color.alphaF(), 1.0f);
        EXPECT_TRUE(color.isValid()) << c.color;
        EXPECT_NEAR(color.redF(), qBound(0.0, c.expected.red, 1.0), 1e-4) << c.color;
        EXPECT_NEAR(color.greenF(), qBound(0.0, c.expected.green, 1.0), 1e-4) << c.color;
    }
    // The card colour follows the same number rule: "x" for green gives 0, and _alpha 0.2 is
    // ignored. With no subviews, the template is not counted as loaded even though a colour is
    // set.
    const Built card = build(view(R"("color": {"_red": "0.8627", "_green": "x", "_blue": "1", "_alpha": "0.2"})"));
    EXPECT_EQ(card.outcome.cardColor, (TemplateCardBuilder::Rgb{0.8627, 0, 1}));
    EXPECT_EQ(card.card.background.color->alphaF(), 1.0f);
    EXPECT_FALSE(card.outcome.isTemplateLoaded); // no subviews
}

// The font name is kept as written even for a face that is not installed. The size is fitted to
// the frame: the 100-unit design height scaled by 0.375 caps the second label at 37.5 despite its
// point size of 300.
TEST(TemplateCardBuilder, TextsKeepTheDocumentFontNameAndAreFittedToTheirFrame)
{
    const Built built = build(view(
        R"("subviews": {"label": [)"
        + label(rect("100", "200", "500", "100"), "Party", Font) + ","
        + label(rect("0", "0", "500", "100"), "Gala",
                R"(, "fontDescription": {"_name": "NoSuchFace-Bold", "_pointSize": "300"})")
        + "]}"));
    ASSERT_EQ(built.card.elements.size(), 2);
    const CardElement &text = built.card.elements.at(0);
    EXPECT_EQ(text.font->name, QStringLiteral("OpenSans"));
    EXPECT_GT(text.font->pointSize, 20); // the document's size is only the starting point
    // Refitting a copy of the built text must not change its size, so the builder's fitting
    // matches LabelFitter::refit.
    CardElement refitted = text;
    LabelFitter::refit(refitted);
    EXPECT_EQ(refitted.font->pointSize, text.font->pointSize);
    EXPECT_EQ(built.card.elements.at(1).font->name, QStringLiteral("NoSuchFace-Bold"));
    EXPECT_LE(built.card.elements.at(1).font->pointSize, 37.5);
}

// Each element missing part of its rect, its fontDescription, its font name or a numeric point
// size is dropped. It is reported as one warning in the velloria.editor category that names the
// list, the index and, when present, the _id.
TEST(TemplateCardBuilder, ElementsLackingARequiredValueAreSkippedWithAConsoleLine)
{
    const struct {
        QByteArray element;
        const char *line;
    } cases[] = {
        {R"("imageView": {"rect": {"_x": "0", "_y": "0", "_width": "10"}, "_image": "a"})",
         "imageView 0 has no complete rect"},
        {R"("imageView": {"_image": "a", "_id": "x1"})", "imageView 0 (id x1) has no complete rect"},
        {R"("label": )" + label(rect("0", "0", "10", "10"), "Hi", ""), "label 0 has no fontDescription"},
        {R"("label": )" + label(rect("0", "0", "10", "10"), "Hi", R"(, "fontDescription": {"_pointSize": "9"})"),
         "label 0 has no font name"},
        {R"("label": )" + label(rect("0", "0", "10", "10"), "Hi", R"(, "fontDescription": {"_name": "OpenSans", "_pointSize": "big"})"),
         "label 0 has no font pointSize that is a number"},
        {R"("label": )" + label(rect("0", "0", "10", "10"), "Hi", R"(, "fontDescription": {"_name": "OpenSans"})"),
         "label 0 has no font pointSize that is a number"},
    };
    for (const auto &c : cases) {
        const MessageCapture capture;
        const Built built = build(view(R"("subviews": {)" + c.element + "}"));
        EXPECT_TRUE(built.card.elements.isEmpty()) << c.line;
        const MessageCapture::Line *line = capture.find(QString::fromLatin1(c.line));
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_EQ(line->type, QtWarningMsg);
        EXPECT_EQ(line->category, QStringLiteral("velloria.editor"));
    }
    // A card colour with no _blue member gets no default, unlike label channels. cardColor stays
    // empty, the red background set beforehand remains, and exactly one console line is logged.
    Card card;
    card.background.color = QColor(Qt::red);
    const Result<LogoClass> root =
        TemplateDocumentDecoder::decode(view(R"("color": {"_red": "1", "_green": "0"})"));
    ASSERT_TRUE(root.ok());
    const MessageCapture capture;
    const TemplateCardBuilder::Outcome outcome = TemplateCardBuilder::build(*root, 375, card);
    EXPECT_FALSE(outcome.cardColor);
    EXPECT_EQ(card.background.color, QColor(Qt::red));
    EXPECT_EQ(capture.lines().size(), 1);
}

// An empty document, or one with objects but no view, leaves the card equal to a default Card and
// reports the template as not loaded, even with a different width of 200.
TEST(TemplateCardBuilder, DocumentsWithoutAViewChangeNothing)
{
    for (const QByteArray &json : {QByteArray("{}"), QByteArray(R"({"document": {"objects": {}}})")}) {
        const Built built = build(json, 200);
        EXPECT_FALSE(built.outcome.isTemplateLoaded);
        EXPECT_EQ(built.card, Card());
    }
}

// The resource name is the category followed directly by "Json" and the number. Reading a missing
// resource returns nullopt and logs nothing; an existing one decodes.
TEST(TemplateCardBuilder, TheResourceIsNamedAfterCategoryAndNumber)
{
    EXPECT_EQ(AssetAddresses::templateResourceName(QStringLiteral("Birthday Party"), 12),
              QStringLiteral("Birthday PartyJson12"));
    const MessageCapture capture;
    EXPECT_FALSE(TemplateResource::read(QStringLiteral("Birthday Party"), 12));
    EXPECT_TRUE(capture.lines().isEmpty()); // a missing resource is silent
    const std::optional<QByteArray> bytes = TemplateResource::read(QStringLiteral("Birthday"), 1);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(TemplateDocumentDecoder::decode(*bytes).ok());
}

// Walks every resource under ":/" that matches *Json*.json and recovers the category and number
// from its name. Each one must load as a template with no console lines, and every text element
// must have a positive size and an installed font.
TEST(TemplateCardBuilder, EveryShippedTemplateBuildsWithoutAWarning)
{
    const QStringList names = QDir(QStringLiteral(":/")).entryList({QStringLiteral("*Json*.json")});
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        // For example, "BirthdayJson1.json" splits at the last "Json" into "Birthday" and
        // "1.json", and chopped(5) removes ".json" to leave 1. lastIndexOf keeps a category that
        // itself contains "Json" whole.
        const qsizetype at = name.lastIndexOf(QStringLiteral("Json"));
        const std::optional<QByteArray> bytes =
            TemplateResource::read(name.left(at), name.mid(at + 4).chopped(5).toLongLong());
        ASSERT_TRUE(bytes) << name.toStdString();
        const MessageCapture capture;
        const Built built = build(*bytes);
        EXPECT_TRUE(built.outcome.isTemplateLoaded) << name.toStdString();
        EXPECT_TRUE(capture.lines().isEmpty()) << name.toStdString();
        for (const CardElement &element : built.card.elements) {
            if (element.kind != CardElement::Kind::Text)
                continue;
            EXPECT_GT(element.font->pointSize, 0) << name.toStdString();
            EXPECT_TRUE(CardFonts::isInstalled(element.font->name))
                << name.toStdString() << ' ' << element.font->name.toStdString();
        }
    }
}
