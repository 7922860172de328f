/*
 * Checks the card export paths by reading their output back. renderImage draws a card into a
 * premultiplied ARGB image whose pixel size comes from imageSize, and encodeJpeg and encodePng
 * turn that image into file bytes. renderPdf and writePdf produce a one-page vector PDF of the
 * canvas. The tests decode the bytes, scan the PDF text for dictionary keys, or replay a
 * CardPainter recording onto pixels, so each check depends only on what comes out. Local helpers
 * build an art-only card, a tinted variant of it and a caption-only card.
 */
#include "export/canvas_renderer.h"

#include "export/export_format.h"

#include "editor/card_painter.h"

#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "card_fixtures.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

// No card colour and no background: one piece of art in the middle of the canvas.
Card artOnlyCard()
{
    Card card;
    CardElement art;
    art.id = card.takeElementId();
    art.size = QSizeF(150, 150);
    // Centring on half the canvas keeps all four corners uncovered, which the PNG transparency
    // test relies on; at scale 3 the 150-point square spans about pixels 337 to 787 across.
    art.center = QPointF(card.canvasSize.width() / 2, card.canvasSize.height() / 2);
    art.picture.artName = QStringLiteral("balloons_bright");
    art.contentMode = ContentMode::AspectFit;
    card.elements.append(art);
    return card;
}

Card textOnlyCard()
{
    // Only text and no art, so any font data in its PDF comes from the caption alone.
    return test::captionCard(QStringLiteral("Happy Birthday"), QColor(Qt::darkRed));
}

TEST(CanvasRendererTest, ImageIsTheCanvasAtScaleThreeRoundedUp)
{
    // The canvas is 375 by 530.25 points; at scale 3 that is 1125 by 1590.75, and the height is
    // rounded up to 1591 so the fractional last row still gets a pixel.
    const QImage image = CanvasRenderer::renderImage(test::templateCard(QStringLiteral("Birthday"), 1));
    EXPECT_EQ(image.size(), QSize(1125, 1591));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // At scale 2 both sides come out whole (150 × 2 = 300, 212 × 2 = 424), so nothing is rounded.
    EXPECT_EQ(CanvasRenderer::imageSize(QSizeF(150, 212), 2), QSize(300, 424));
    Card empty;
    empty.canvasSize = QSizeF(0, 0);
    // A zero-sized canvas yields a null image, which callers can detect with isNull.
    EXPECT_TRUE(CanvasRenderer::renderImage(empty).isNull());
}

// A side that is not a whole number of pixels (530.25 points at scale 3) still covers its last
// row: an image of a coloured card is opaque to its edges, and JPEG keeps the colour there.
TEST(CanvasRendererTest, CardCoversEveryPixelOfTheImage)
{
    Card card;
    // An opaque colour and no elements, so every pixel of the image should equal it exactly.
    card.background.color = QColor(251, 246, 240);
    // Scale 3 makes the height 1590.75, scale 2 makes it 1060.5, and scale 1 makes it 530.25; all
    // three round up, and the extra row must still be painted.
    for (const qreal scale : {3.0, 2.0, 1.0}) {
        const QImage image = CanvasRenderer::renderImage(card, scale);
        const QSize size = CanvasRenderer::imageSize(card.canvasSize, scale);
        ASSERT_EQ(image.size(), size);
        // The bottom-right corner, the middle of the last row and the middle of the last column
        // are the pixels a truncated fill would leave empty.
        for (const QPoint edge : {QPoint(size.width() - 1, size.height() - 1),
                                  QPoint(size.width() / 2, size.height() - 1),
                                  QPoint(size.width() - 1, size.height() / 2)})
            EXPECT_EQ(image.pixelColor(edge), *card.background.color)
                << scale << ": " << edge.x() << ',' << edge.y();
    }
    const QImage jpeg = QImage::fromData(
        CanvasRenderer::encodeJpeg(CanvasRenderer::renderImage(card), 1.0), "JPG");
    ASSERT_EQ(jpeg.height(), 1591);
    // Row 1590 is the last of 1591; after compression the three channels may drift by at most 6 in
    // total.
    const QColor last = jpeg.pixelColor(500, 1590);
    EXPECT_LE(qAbs(last.red() - 251) + qAbs(last.green() - 246) + qAbs(last.blue() - 240), 6);
}

TEST(CanvasRendererTest, JpegLowIsFactorZeroAndMediumHighAreIdentical)
{
    const QImage image = CanvasRenderer::renderImage(test::templateCard(QStringLiteral("Wedding"), 1));
    // jpegCompressionFactor maps each quality setting to a factor that encodeJpeg clamps into
    // 0..1.
    const QByteArray low = CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(QualityType::Low));
    const QByteArray medium =
        CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(QualityType::Medium));
    const QByteArray high = CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(QualityType::High));
    ASSERT_FALSE(low.isEmpty());
    // Low must equal factor 0 byte for byte, and a negative factor gives the same bytes.
    EXPECT_EQ(low, CanvasRenderer::encodeJpeg(image, 0.0));
    EXPECT_EQ(low, CanvasRenderer::encodeJpeg(image, -3.0)); // clamped up to 0
    // Medium and High encode identically.
    EXPECT_EQ(medium, high);
    EXPECT_EQ(high, CanvasRenderer::encodeJpeg(image, 1.0)); // 2.0 clamped to 1
    // On this template Low must be less than a third of High's size.
    EXPECT_LT(low.size() * 3, high.size());
    EXPECT_TRUE(low.startsWith("\xFF\xD8\xFF"));
    const QImage decoded = QImage::fromData(high, "JPG");
    EXPECT_EQ(decoded.size(), QSize(1125, 1591));
    // JPEG carries no alpha, so the decoded image is opaque even though it was rendered as
    // premultiplied ARGB.
    EXPECT_FALSE(decoded.hasAlphaChannel());
}

// Peak signal-to-noise ratio over the colour channels of two opaque images of one size, in dB.
double psnr(const QImage &a, const QImage &b)
{
    // RGB32 gives one QRgb per pixel with alpha ignored; b must have a's size, because y is read
    // with x's width and height.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // Each pixel adds three squared differences, one per colour channel.
            for (const int d : {qRed(p[col]) - qRed(q[col]), qGreen(p[col]) - qGreen(q[col]),
                                qBlue(p[col]) - qBlue(q[col])})
                squares += double(d) * d;
        }
    }
    // Mean squared error per channel sample; for example, a uniform error of 8 on every channel
    // gives 64.
    const double mean = squares / (3.0 * x.width() * x.height());
    // PSNR is 10·log10(255²/MSE), so an MSE of 64 gives about 30.1 dB; the 1e-9 floor keeps
    // identical images finite, at roughly 138 dB, instead of dividing by zero.
    return 10 * std::log10(255.0 * 255.0 / qMax(mean, 1e-9));
}

// Low is what a person gets by saving at once: on every shipped card it must still look like the
// card, and be clearly smaller than High.
TEST(CanvasRendererTest, JpegLowLooksRightOnEveryShippedCard)
{
    const QList<test::ShippedTemplate> templates = test::shippedTemplates();
    ASSERT_FALSE(templates.isEmpty());
    // Each shipped template unpacks into its name, used in failure messages, and its card.
    for (const auto &[name, card] : templates) {
        const QImage image = CanvasRenderer::renderImage(card);
        const QByteArray low = CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(QualityType::Low));
        const QByteArray high = CanvasRenderer::encodeJpeg(image, jpegCompressionFactor(QualityType::High));
        // 30 dB allows a mean squared error of about 65 per channel, an RMS error near 8 out of
        // 255.
        EXPECT_GE(psnr(QImage::fromData(low, "JPG"), image), 30.0) << name.toStdString();
        // Across all templates Low must be under half of High, a looser bound than the threefold
        // one on the Wedding card alone.
        EXPECT_LT(low.size() * 2, high.size()) << name.toStdString();
    }
}

TEST(CanvasRendererTest, PngKeepsUncoveredCanvasTransparent)
{
    const QImage image = CanvasRenderer::renderImage(artOnlyCard());
    const QByteArray png = CanvasRenderer::encodePng(image);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // Converting to non-premultiplied ARGB32 makes qAlpha and the final equality compare straight
    // alpha values.
    const QImage decoded = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), QSize(1125, 1591));
    // The corners lie outside the centred art and the card has no background, so they must be
    // fully transparent.
    for (const QPoint corner : {QPoint(0, 0), QPoint(1124, 0), QPoint(0, 1590), QPoint(1124, 1590)})
        EXPECT_EQ(qAlpha(decoded.pixel(corner)), 0) << corner.x() << ',' << corner.y();
    // The art in the middle is there, and the round trip is lossless.
    int opaque = 0;
    // Row 795 is the vertical middle, and x from 400 to 720 in steps of 5 stays within the art's
    // square; aspect fit may leave parts of that square empty, so only one opaque sample is
    // required.
    for (int x = 400; x < 725; x += 5)
        opaque += qAlpha(decoded.pixel(x, 795)) == 255;
    EXPECT_GT(opaque, 0);
    // Whole-image equality shows that encoding and decoding the PNG loses nothing, alpha included.
    EXPECT_EQ(decoded, image.convertToFormat(QImage::Format_ARGB32));
}

TEST(CanvasRendererTest, PngOfAnOpaqueCardIsOpaque)
{
    // No format is named, so QImage detects it from the bytes.
    const QImage decoded = QImage::fromData(
        CanvasRenderer::encodePng(CanvasRenderer::renderImage(test::templateCard(QStringLiteral("Birthday"), 1))));
    ASSERT_FALSE(decoded.isNull());
    // A full alpha of 255 at the top-left corner shows the PNG keeps this template's opaque
    // background.
    EXPECT_EQ(qAlpha(decoded.pixel(0, 0)), 255);
}

QString pdfText(const QByteArray &pdf)
{
    // Latin-1 maps each byte to one character, so binary streams survive and the ASCII PDF
    // keywords can be matched with regular expressions.
    return QString::fromLatin1(pdf);
}

TEST(CanvasRendererTest, PdfIsOnePageOfTheCanvasInPoints)
{
    const Result<QByteArray> pdf = CanvasRenderer::renderPdf(test::templateCard(QStringLiteral("Birthday"), 1));
    ASSERT_TRUE(pdf.ok()) << pdf.error().message.toStdString();
    const QString text = pdfText(*pdf);
    EXPECT_TRUE(text.startsWith(u"%PDF-"));
    // Captures the width and height of a MediaBox that starts at the origin; PDF measures in
    // points, the same unit as the canvas.
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    const QRegularExpressionMatch box = mediaBox.match(text);
    ASSERT_TRUE(box.hasMatch());
    EXPECT_EQ(box.captured(1).toDouble(), 375);
    EXPECT_EQ(box.captured(2).toDouble(), 530.25);
    // The \b keeps /Pages from matching, so exactly one page object must be present.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    // The page tree's /Count must also say one page.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("/Count\\s+1\\b"))));
}

Card tintedArtCard()
{
    Card card = artOnlyCard();
    // With template rendering on, the art is painted in tintColor; the tint test expects its
    // opaque pixels to take exactly this colour.
    card.elements.first().picture.templateRendering = true;
    card.elements.first().tintColor = QColor(200, 30, 60);
    return card;
}

TEST(CanvasRendererTest, PdfEmbedsFontsAndDrawsArtAsPaths)
{
    // Neither plain nor tinted art may add an image XObject or a JPEG-filtered stream; both must
    // be written as vector paths.
    for (const Card &card : {artOnlyCard(), tintedArtCard()}) {
        const Result<QByteArray> art = CanvasRenderer::renderPdf(card);
        ASSERT_TRUE(art.ok());
        EXPECT_FALSE(pdfText(*art).contains(u"/Subtype /Image"));
        EXPECT_FALSE(pdfText(*art).contains(u"/DCTDecode"));
    }

    // Every shipped template keeps its art as paths too, but for art whose gradients fade out
    // (Birthday 5's sunburst): PDF writers get those wrong, so it is drawn as a bitmap.
    const QStringList drawnAsBitmap{QStringLiteral("BirthdayJson5")};
    const QList<test::ShippedTemplate> templates = test::shippedTemplates();
    ASSERT_FALSE(templates.isEmpty());
    for (const auto &[name, card] : templates) {
        // An empty template would pass the no-bitmap check without testing anything.
        ASSERT_FALSE(card.elements.isEmpty()) << name.toStdString();
        const Result<QByteArray> pdf = CanvasRenderer::renderPdf(card);
        ASSERT_TRUE(pdf.ok());
        // A template must contain an image exactly when it is listed in drawnAsBitmap, so either a
        // new bitmap fallback or a lost one fails.
        EXPECT_EQ(pdfText(*pdf).contains(u"/Subtype /Image"), drawnAsBitmap.contains(name))
            << name.toStdString();
        // /FontFile2 is the PDF key for an embedded TrueType font program, so each template's text
        // fonts must travel inside the file.
        EXPECT_TRUE(pdfText(*pdf).contains(u"/FontFile2")) << name.toStdString();
    }

    const Result<QByteArray> text = CanvasRenderer::renderPdf(textOnlyCard());
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(pdfText(*text).contains(u"/FontFile2"));
    // The caption's font family must appear by name among the embedded font entries.
    EXPECT_TRUE(pdfText(*text).contains(u"OpenSans"));
}

// Tinted art on a vector target is drawn as tinted paths; replayed onto pixels it must cover what
// the bitmap tint covers on a raster target, in the tint colour.
TEST(CanvasRendererTest, TintedArtAsPathsMatchesTheTintedBitmap)
{
    const Card card = tintedArtCard();
    // Scale 1 gives 375 by 531 pixels (530.25 rounded up), which keeps the full per-pixel scan
    // below cheap.
    const QSize size = CanvasRenderer::imageSize(card.canvasSize, 1);
    const QImage raster = CanvasRenderer::renderImage(card, 1);

    // Recording into a QPicture gives a painter with no pixels, the kind of vector target on which
    // tinted art is drawn as paths.
    QPicture recording;
    {
        QPainter painter(&recording);
        // The painter ends with this scope, which finishes the recording before it is replayed.
        CardPainter::paintCard(painter, card);
    }
    QImage replayed(size, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent, so only what the recording paints gains alpha.
    replayed.fill(Qt::transparent);
    {
        // Onto the same pixel grid as the image export, which stretches the card over whole pixels.
        QPainter painter(&replayed);
        // The width scales by exactly 1, but the height scales by 531 / 530.25 ≈ 1.0014, the same
        // stretch the image export applies.
        painter.scale(size.width() / card.canvasSize.width(), size.height() / card.canvasSize.height());
        painter.drawPicture(0, 0, recording);
    }

    int covered = 0;
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor a = raster.pixelColor(x, y);
            const QColor b = replayed.pixelColor(x, y);
            // covered counts every pixel the bitmap route touches at all.
            covered += a.alpha() > 0 ? 1 : 0;
            // A pixel counts as differing only when the two alphas are more than 64 apart out of
            // 255, which tolerates antialiasing along edges.
            differing += qAbs(a.alpha() - b.alpha()) > 64 ? 1 : 0;
            // Only fully opaque replayed pixels have their colour checked, because edge pixels
            // blend with transparency.
            if (b.alpha() == 255) {
                const int offTint = qAbs(b.red() - 200) + qAbs(b.green() - 30)
                                    + qAbs(b.blue() - 60);
                // The three channel errors together may add up to at most 3.
                EXPECT_LE(offTint, 3) << x << "," << y;
            }
        }
    }
    // Rules out both routes drawing nothing, which would make the comparison vacuous.
    ASSERT_GT(covered, 1000);
    // Fewer than 2% of covered pixels may disagree; for example, 20,000 covered pixels allow at
    // most 399 that differ.
    EXPECT_LT(differing, covered / 50) << "paths and bitmap must cover the same area";
}

TEST(CanvasRendererTest, WritePdfReplacesTheFileAndReportsAFolderThatIsMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Logo.pdf"));
    // The first write creates the file, so the second write has to replace existing content.
    ASSERT_TRUE(CanvasRenderer::writePdf(textOnlyCard(), path).ok());
    const Result<QByteArray> second = CanvasRenderer::writePdf(artOnlyCard(), path);
    ASSERT_TRUE(second.ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file must hold exactly the bytes writePdf returned for the second card, with nothing
    // left over from the first.
    EXPECT_EQ(file.readAll(), *second);

    const Result<QByteArray> missing =
        CanvasRenderer::writePdf(artOnlyCard(), dir.filePath(QStringLiteral("no/such/Logo.pdf")));
    ASSERT_FALSE(missing.ok());
    // The error message names the missing part of the path.
    EXPECT_TRUE(missing.error().message.contains(u"no/such"));
}

} // namespace
} // namespace velloria
