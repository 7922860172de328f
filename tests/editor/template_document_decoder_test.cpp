/*
 * Tests TemplateDocumentDecoder::decode on fixture files and inline JSON, covering every level of
 * a full document. Tolerant lists accept one record or an array, and any fault inside turns the
 * list absent. Elsewhere, a single wrong type fails the whole document, with a message starting at
 * the JSON path of the fault. Values stay as strings, null leaves a field absent and unknown keys
 * are ignored.
 */
#include "editor/template_document_decoder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::templatedoc;

namespace {

// Reads a fixture from the directory given by VELLORIA_FIXTURES_DIR. An unreadable file gives
// empty bytes, so the problem shows up at the test's decode assertion.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELLORIA_FIXTURES_DIR "/templates/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Places members inside document.objects.view.subviews, so each case only has to write the lists.
QByteArray withSubviews(const char *members)
{
    return QByteArray(R"({"document": {"objects": {"view": {"subviews": {)") + members + "}}}}}";
}

// The length of a list, or -1 when it is absent.
template <typename Record>
qsizetype length(const std::optional<QList<Record>> &list)
{
    return list ? list->size() : -1;
}

// Dereferences every level without checking, so it is only for decoded documents that contain
// subviews.
const Subviews &subviewsOf(const LogoClass &root)
{
    return *root.document->objects->view->subviews;
}

} // namespace

// Values stay the strings found in the JSON, such as "1414" and "12.5". Keys that are absent read
// as nullopt.
TEST(TemplateDocumentDecoder, DecodesEveryLevelOfAFullDocument)
{
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(fixture("full.json"));
    ASSERT_TRUE(root.ok()) << root.error().message.toStdString();
    const Document &document = *root->document;
    EXPECT_EQ(document.version, u"3.0");
    EXPECT_EQ(document.colorMatched, u"YES");
    EXPECT_EQ(document.device->orientation, u"portrait");
    EXPECT_EQ(document.dependencies->plugIn->version, u"1");
    ASSERT_EQ(length(document.dependencies->capability), 1);
    EXPECT_EQ(document.dependencies->capability->at(0).minToolsVersion, u"1");
    ASSERT_EQ(length(document.customFonts->array), 2);
    EXPECT_EQ(document.customFonts->array->at(1).string, u"OpenSans-Regular");
    ASSERT_EQ(length(document.objects->placeholder), 2);
    EXPECT_EQ(document.objects->placeholder->at(0).customClass, u"EditorVC");
    EXPECT_EQ(document.objects->placeholder->at(1).userLabel, std::nullopt);

    const View &view = *document.objects->view;
    EXPECT_EQ(view.color->red, u"0.98");
    EXPECT_EQ(view.color->customColorSpace, u"sRGB");
    EXPECT_EQ(view.rect->height, u"1414");
    EXPECT_EQ(view.point->x, u"12.5");
    EXPECT_EQ(view.viewLayoutGuide->id, u"guide");
    EXPECT_EQ(view.autoresizingMask->heightSizable, u"YES");

    ASSERT_EQ(length(view.subviews->imageView), 2);
    const ImageView &background = view.subviews->imageView->at(0);
    EXPECT_EQ(background.image, u"bg_sunburst");
    EXPECT_EQ(background.rect->height, u"1414");
    EXPECT_EQ(background.autoresizingMask->flexibleMaxY, u"YES");
    EXPECT_EQ(view.subviews->imageView->at(1).id, std::nullopt);

    ASSERT_EQ(length(view.subviews->label), 1) << "one object is a list of one";
    const Label &label = view.subviews->label->at(0);
    EXPECT_EQ(label.text, u"") << "an empty string is an empty text, not an absent one";
    EXPECT_EQ(label.fontDescription->name, u"LobsterTwo-Bold");
    EXPECT_EQ(label.fontDescription->pointSize, u"96");
    EXPECT_EQ(label.color->blue, u"0.3");
    EXPECT_EQ(label.labelNil->key, u"highlightedColor");
    EXPECT_EQ(label.autoresizingMask->flexibleMaxY, std::nullopt);
    EXPECT_EQ(label.rect->width, u"800");

    ASSERT_EQ(length(document.resources->image), 1);
    EXPECT_EQ(document.resources->image->at(0).width, u"1000");
}

// Each case lists the expected lengths, with -1 meaning absent. A list becomes absent when it is
// null or a string, or has a non-object or null element, or a wrong type anywhere inside one of
// its records. The document and any sibling list still decode.
TEST(TemplateDocumentDecoder, TolerantListsTakeOneRecordOrAnArrayAndSwallowTheirFaults)
{
    const struct {
        const char *name;
        QByteArray json;
        qsizetype imageViews;
        qsizetype labels;
    } cases[] = {
        {"one label object", withSubviews(R"("label": {"_text": "a"})"), -1, 1},
        {"two labels", withSubviews(R"("label": [{"_text": "a"}, {"_text": "b"}])"), -1, 2},
        {"no labels", withSubviews(R"("label": [])"), -1, 0},
        {"null", withSubviews(R"("label": null, "imageView": [])"), 0, -1},
        {"a string", withSubviews(R"("label": "a")"), -1, -1},
        {"an element that is no record", withSubviews(R"("label": [{"_text": "a"}, 5])"), -1, -1},
        {"a null element", withSubviews(R"("label": [null])"), -1, -1},
        {"a number in one element",
         withSubviews(R"("label": [{"_text": "a"}, {"_text": 5}], "imageView": {"_image": "x"})"), 1,
         -1},
        {"a number deep in an image view",
         withSubviews(R"("imageView": [{"rect": {"_x": 0}}], "label": {"_text": "a"})"), -1, 1},
        {"the point size as a number", fixture("label_point_size_number.json"), 2, -1},
    };
    // In the fixture case, a numeric point size drops the whole label list while its two image
    // views survive.
    for (const auto &c : cases) {
        const Result<LogoClass> root = TemplateDocumentDecoder::decode(c.json);
        ASSERT_TRUE(root.ok()) << c.name << ": " << root.error().message.toStdString();
        EXPECT_EQ(length(subviewsOf(*root).imageView), c.imageViews) << c.name;
        EXPECT_EQ(length(subviewsOf(*root).label), c.labels) << c.name;
    }
}

// A numeric _width inside a resource image makes the image list absent. A single string record
// under array reads as a list of one.
TEST(TemplateDocumentDecoder, ResourceImagesAndFontArraysAreTolerantToo)
{
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(R"({"document": {
        "resources": {"image": {"_name": "stars", "_width": 1}},
        "customFonts": {"_key": "customFonts", "array": {"string": "OpenSans-Bold"}}}})");
    ASSERT_TRUE(root.ok()) << root.error().message.toStdString();
    EXPECT_EQ(length(root->document->resources->image), -1);
    ASSERT_EQ(length(root->document->customFonts->array), 1);
    EXPECT_EQ(root->document->customFonts->key, u"customFonts");
}

// Outside tolerant lists, the first wrong type fails the decode. The message begins with the
// dotted path, with [n] for array positions and "(root)" at the top, then what was expected and
// what was found. startsWith leaves room for any text after that.
TEST(TemplateDocumentDecoder, AFaultOutsideTolerantListsFailsTheWholeDocument)
{
    const struct {
        const char *name;
        QByteArray json;
        const char *message;
    } cases[] = {
        {"a number as the root view's red", fixture("red_number.json"),
         "document.objects.view.color._red: Expected a string but found an integer"},
        {"one placeholder object", fixture("placeholder_object.json"),
         "document.objects.placeholder: Expected an array but found an object"},
        {"a placeholder that is null",
         R"({"document": {"objects": {"placeholder": [{"_id": "a"}, null]}}})",
         "document.objects.placeholder[1]: Expected an object but found null"},
        {"a boolean in a capability",
         R"({"document": {"dependencies": {"capability": [{"_name": true}]}}})",
         "document.dependencies.capability[0]._name: Expected a string but found a boolean"},
        {"an array for the view", R"({"document": {"objects": {"view": []}}})",
         "document.objects.view: Expected an object but found an array"},
        {"an object for a text", R"({"document": {"_version": {}}})",
         "document._version: Expected a string but found an object"},
        {"subviews as a string", R"({"document": {"objects": {"view": {"subviews": "x"}}}})",
         "document.objects.view.subviews: Expected an object but found a string"},
        {"a root that is null", "null", "(root): Expected an object but found null"},
        {"not JSON", "{\"document\": ", "(root): The given data was not valid JSON"},
    };
    for (const auto &c : cases) {
        const Result<LogoClass> root = TemplateDocumentDecoder::decode(c.json);
        ASSERT_FALSE(root.ok()) << c.name;
        EXPECT_TRUE(root.error().message.startsWith(QString::fromUtf8(c.message)))
            << c.name << ": " << root.error().message.toStdString();
    }
}

// Null reads as absent, just like a missing key. Keys must match exactly, so "text" and "_Text"
// are ignored, as is "other" beside the lists. An empty object decodes to a root with no document.
TEST(TemplateDocumentDecoder, NullLeavesAFieldAbsentAndUnknownKeysAreIgnored)
{
    const Result<LogoClass> root = TemplateDocumentDecoder::decode(withSubviews(
        R"("label": {"_text": null, "_id": "x", "text": 5, "_Text": 5, "rect": null}, "other": 1)"));
    ASSERT_TRUE(root.ok()) << root.error().message.toStdString();
    const Label &label = subviewsOf(*root).label->at(0);
    EXPECT_EQ(label.text, std::nullopt);
    EXPECT_EQ(label.id, u"x");
    EXPECT_FALSE(label.rect.has_value());
    EXPECT_FALSE(TemplateDocumentDecoder::decode("{}")->document.has_value());
}
