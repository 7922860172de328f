// The PDF export read back by another program: poppler's pdftoppm draws the page, and the picture
// is held against the image export of the same card.
#include "export/canvas_renderer.h"


#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "card_fixtures.h"
#include "pdf_tools.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

// 216 dpi is 3 pixels per point, the scale of the image export.
constexpr int Dpi = 216;

using test::differingShare;
using test::runTool;
using test::Tool;

struct Page {
    QImage image;
    QString info;
    QString error;
};

Page readBack(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {{}, {}, QStringLiteral("could not write %1").arg(path)};
    file.close();
    const Tool info = runTool(QStringLiteral("pdfinfo"), {path});
    if (!info.ok)
        return {{}, {}, info.error};
    QString error;
    const QImage image = test::rasterPage(path, Dpi, &error);
    return {image, info.output, error};
}

// The image export as it looks on white paper.
QImage onWhite(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

TEST(PdfRasterTest, PageIsTheExactCanvasAndTheCardReachesEveryEdge)
{
    Card card;
    card.background.color = QColor(20, 110, 60);
    const Result<QByteArray> pdf = CanvasRenderer::renderPdf(card);
    ASSERT_TRUE(pdf.ok());
    const Page page = readBack(*pdf);
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_TRUE(page.info.contains(QRegularExpression(QStringLiteral("Page size:\\s+375 x 530.25 pts"))))
        << page.info.toStdString();
    ASSERT_EQ(page.image.size(), QSize(1125, 1591));
    for (const int y : {0, page.image.height() - 1}) {
        for (const int x : {0, page.image.width() / 2, page.image.width() - 1})
            EXPECT_EQ(page.image.pixelColor(x, y), card.background.color) << x << ',' << y;
    }
}

// Every shipped card, the soft glows of translucent gradients included, looks in its PDF as in
// its image export: only anti-aliased edges may differ.
TEST(PdfRasterTest, EveryShippedCardMatchesItsImageExport)
{
    const QList<test::ShippedTemplate> templates = test::shippedTemplates();
    ASSERT_FALSE(templates.isEmpty());
    for (const auto &[name, card] : templates) {
        ASSERT_FALSE(card.elements.isEmpty()) << name.toStdString();
        const Result<QByteArray> pdf = CanvasRenderer::renderPdf(card);
        ASSERT_TRUE(pdf.ok()) << name.toStdString();
        const Page page = readBack(*pdf);
        ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
        const QImage image = onWhite(CanvasRenderer::renderImage(card));
        EXPECT_LT(differingShare(page.image, image), 0.03) << name.toStdString();
    }
}

} // namespace
} // namespace velloria
