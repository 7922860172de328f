/*
 * Checks the content bundled with the app: the catalog's invitation categories, every template
 * resource the catalog points to, the fonts those templates name, and the SVG files under the art
 * resource prefix. shippedTemplates walks the catalog and decodes each template, reporting missing
 * or undecodable ones as non-fatal failures and returning only the rest. number and frameOf turn
 * the decoder's text fields into doubles and rectangles, failing the test on text that is not a
 * decimal. Card is the design-space rectangle that every picture and label frame must lie inside.
 * The art test renders each SVG into a padded image and counts visible pixels beyond its view box.
 */
#include "catalog/asset_addresses.h"
#include "catalog/catalog_loader.h"
#include "editor/parse_decimal.h"
#include "editor/template_document_decoder.h"
#include "platform/system/font_resolver.h"
#include "platform/system/resources.h"

#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace velloria;
using namespace velloria::templatedoc;

namespace {

// Pairs the resource name, used only in failure messages and traces, with the decoded document
// root.
struct ShippedTemplate {
    QString resourceName;
    LogoClass root;
};

// Every template the catalog implies, decoded; a failure to find or decode one fails the test.
QList<ShippedTemplate> shippedTemplates()
{
    QList<ShippedTemplate> templates;
    for (const ParentCategory &parent : CatalogLoader::load()) {
        for (const Category &category : parent.categories) {
            // Templates are numbered from 1 up to count inclusive, so a category with count 4
            // yields names for 1, 2, 3 and 4; a count of 0 yields none.
            for (qint64 n = 1; n <= category.count; ++n) {
                const QString name = AssetAddresses::templateResourceName(category.catName, n);
                const auto bytes = velloria::Resources::data(name, QStringLiteral("json"));
                // EXPECT rather than ASSERT, so one missing resource is reported while every other
                // template is still checked.
                EXPECT_TRUE(bytes) << "no resource " << name.toStdString();
                if (!bytes)
                    continue;
                Result<LogoClass> root = TemplateDocumentDecoder::decode(*bytes);
                EXPECT_TRUE(root)
                    << name.toStdString() << ": " << root.error().message.toStdString();
                // Only templates that decoded enter the list, so it can be shorter than the
                // catalog's total; callers that need a minimum check the size themselves.
                if (root)
                    templates.append({name, std::move(root).value()});
            }
        }
    }
    return templates;
}

double number(const Text &text)
{
    // An absent text and an unparseable one both give nullopt, and both fail the expectation
    // below.
    const std::optional<double> value = text ? parseDecimal(*text) : std::nullopt;
    EXPECT_TRUE(value) << "not a number: "
                       << text.value_or(QStringLiteral("(absent)")).toStdString();
    // -1 lets the caller carry on after the reported failure; it also lies outside the 0 to 1
    // colour range and, as an x or y, outside Card.
    return value.value_or(-1);
}

QRectF frameOf(const std::optional<Rect> &rect)
{
    // An absent rect gives a default QRectF here rather than failing; the containment check
    // against Card decides what that means.
    if (!rect)
        return {};
    return {number(rect->x), number(rect->y), number(rect->width), number(rect->height)};
}

// Design space starts at the origin; a frame exactly DesignHeight tall counts as the card's
// background in the template test.
const QRectF Card(0, 0, DesignWidth, DesignHeight);

} // namespace

TEST(ShippedCatalog, OffersInvitationCategoriesWithEnoughTemplates)
{
    const QList<ParentCategory> catalog = CatalogLoader::load();
    ASSERT_FALSE(catalog.isEmpty());
    // The invitation group must be the first parent category, with at least 6 subcategories of at
    // least 4 templates each and at least 24 templates in all.
    const ParentCategory &invitations = catalog.first();
    EXPECT_EQ(invitations.categoryName, u"Invitation");
    EXPECT_GE(invitations.categories.size(), 6);
    qint64 total = 0;
    bool someTitleDiffersFromItsKey = false;
    for (const Category &category : invitations.categories) {
        EXPECT_GE(category.count, 4) << category.catName.toStdString();
        total += category.count;
        // Accumulated with OR, so a single category whose title differs from its key is enough.
        someTitleDiffersFromItsKey |= category.catTitle != category.catName;
    }
    EXPECT_GE(total, 24);
    EXPECT_TRUE(someTitleDiffersFromItsKey);
}

TEST(ShippedTemplates, EachIsACardWithAColourPicturesAndTextsInsideIt)
{
    const QList<ShippedTemplate> templates = shippedTemplates();
    // 24 is the same minimum total that the catalog test requires.
    ASSERT_GE(templates.size(), 24);
    for (const ShippedTemplate &t : templates) {
        SCOPED_TRACE(t.resourceName.toStdString());
        // An ASSERT inside the loop ends the whole test at the first template without a view,
        // since the view is dereferenced just below.
        ASSERT_TRUE(t.root.document && t.root.document->objects && t.root.document->objects->view);
        const View &view = *t.root.document->objects->view;
        ASSERT_TRUE(view.color);
        // Each colour component is decimal text and must lie within 0 to 1 inclusive.
        for (const Text &component : {view.color->red, view.color->green, view.color->blue}) {
            const double value = number(component);
            EXPECT_TRUE(value >= 0 && value <= 1);
        }
        ASSERT_TRUE(view.subviews && view.subviews->imageView && view.subviews->label);

        int backgrounds = 0;
        int pictures = 0;
        for (const ImageView &picture : *view.subviews->imageView) {
            const QRectF frame = frameOf(picture.rect);
            EXPECT_TRUE(Card.contains(frame)) << picture.image->toStdString();
            (frame.height() == DesignHeight ? backgrounds : pictures) += 1;
            const QString name = picture.image.value_or(QString());
            EXPECT_TRUE(velloria::Resources::hasImage(name)) << "picture " << name.toStdString();
            // Loading at 48 by 48 checks that the named image actually renders, not only that a
            // resource by that name exists.
            EXPECT_FALSE(velloria::Resources::image(name, QSize(48, 48)).isNull())
                << name.toStdString();
        }
        EXPECT_LE(backgrounds, 1);
        EXPECT_GE(pictures, 2);

        EXPECT_GE(view.subviews->label->size(), 3);
        for (const Label &text : *view.subviews->label) {
            EXPECT_TRUE(Card.contains(frameOf(text.rect))) << text.text->toStdString();
            // A label whose text is absent, empty or only whitespace fails.
            EXPECT_FALSE(text.text.value_or(QString()).trimmed().isEmpty());
            ASSERT_TRUE(text.fontDescription && text.fontDescription->name && text.color);
            // A missing or unparseable point size comes back as -1, so it fails both here and
            // inside number.
            EXPECT_GT(number(text.fontDescription->pointSize), 0);
        }
    }
}

TEST(ShippedTemplates, EveryFontIsDrawnWithTheInstalledFaceItNames)
{
    // Font names repeat across templates, so each distinct name is checked once, traced with the
    // first template that used it.
    QSet<QString> checked;
    for (const ShippedTemplate &t : shippedTemplates()) {
        for (const Label &text : *t.root.document->objects->view->subviews->label) {
            const QString name = *text.fontDescription->name;
            if (checked.contains(name))
                continue;
            checked.insert(name);
            SCOPED_TRACE(t.resourceName.toStdString() + " " + name.toStdString());
            const auto font = FontResolver::font(name);
            // An ASSERT here stops the whole test at the first name that does not resolve, since
            // the font is dereferenced below.
            ASSERT_TRUE(font);
            // Qt substitutes silently; only the face actually drawn tells.
            EXPECT_EQ(FontResolver::drawnPostScriptName(*font), name);
            QFont probe(*font);
            // QFontInfo reports the face that the font system matched for this probe, so
            // exactMatch, family and styleName describe what is really drawn.
            probe.setPixelSize(40);
            const QFontInfo info(probe);
            EXPECT_TRUE(info.exactMatch());
            // The matched family must equal the template's own family text, and the style must
            // equal the resolver's face style for the same name.
            EXPECT_EQ(info.family(), text.fontDescription->family.value_or(QString()));
            EXPECT_EQ(info.styleName(), FontResolver::face(name)->style);
        }
    }
    // At least 6 distinct font names must appear across all templates.
    EXPECT_GE(checked.size(), 6);
}

// Art is SVG only, sharp at any size: no embedded bitmaps, a size of its own, and nothing drawn
// outside its view box (it would spill over neighbouring elements on the card).
TEST(ShippedArt, EveryPictureIsVectorArtThatStaysInsideItsViewBox)
{
    int count = 0;
    // Without subdirectory flags the iterator walks only the top level of the art prefix.
    QDirIterator art(QStringLiteral(":/art"));
    while (art.hasNext()) {
        const QString path = art.next();
        SCOPED_TRACE(path.toStdString());
        ++count;
        ASSERT_TRUE(path.endsWith(u".svg"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // A plain text search: any image element or data URI fails, even one that appears inside a
        // comment.
        EXPECT_FALSE(text.contains("<image"));
        EXPECT_FALSE(text.contains("data:"));

        QSvgRenderer renderer(text);
        ASSERT_TRUE(renderer.isValid());
        const QRectF box = renderer.viewBoxF();
        ASSERT_FALSE(box.isEmpty());
        // defaultSize is a whole-number QSize, so a view box with a fractional width or height can
        // never pass this check.
        EXPECT_EQ(QSizeF(renderer.defaultSize()), box.size());

        // Scales the longest side to 200 pixels; for example, a 100 by 50 box gives a scale of 2
        // and a drawn size of 200 by 100.
        const double scale = 200 / qMax(box.width(), box.height());
        const int margin = 20;
        const QSizeF drawn = box.size() * scale;
        // Adds a 20-pixel margin on each side plus one pixel, so a 200 by 100 drawing gets a 241
        // by 141 image; paint that lands outside the view box falls into that margin.
        QImage image(drawn.toSize() + QSize(2 * margin + 1, 2 * margin + 1),
                     QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(margin, margin), drawn));
        painter.end();
        // The target rectangle is rounded out to whole pixels and then grown by one pixel on each
        // side to allow for antialiasing; 20,20 with size 200 by 100 allows x from 19 to 220 and y
        // from 19 to 120.
        const QRect inside =
            QRectF(QPointF(margin, margin), drawn).toAlignedRect().adjusted(-1, -1, 1, 1);
        int outside = 0;
        int visible = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pixels with alpha of 8 or less are treated as invisible, so a faint antialiasing
                // fringe does not count as spill.
                if (qAlpha(image.pixel(x, y)) <= 8)
                    continue;
                ++visible;
                outside += inside.contains(x, y) ? 0 : 1;
            }
        }
        // Art that draws nothing visible fails too.
        EXPECT_GT(visible, 0);
        EXPECT_EQ(outside, 0);
    }
    EXPECT_GE(count, 20);
}
