#include "export/pdf_card_writer.h"

#include "export/page_box_filter.h"

#include <QBuffer>
#include <QTemporaryDir>

#include "card_fixtures.h"
#include "pdf_tools.h"

#include <gtest/gtest.h>

namespace velloria {
namespace {

const QSizeF CardSize(375, 530.25);

// Two page boxes as the PDF writer prints them, and a box of another size that is not a page of
// this writer and must pass unchanged.
const QByteArray Rounded = "1 0 obj\n<< /MediaBox [0 0 375.000000 531.000000] >>\n"
                           "2 0 obj\n<< /MediaBox [0 0 10 10] /MediaBox [no box] >>\n"
                           "3 0 obj\n<< /MediaBox [0 0 375.000000 531.000000] >>\n%%EOF\n";
const QByteArray Exact = "1 0 obj\n<< /MediaBox [0 0 375 530.25          ] >>\n"
                         "2 0 obj\n<< /MediaBox [0 0 10 10] /MediaBox [no box] >>\n"
                         "3 0 obj\n<< /MediaBox [0 0 375 530.25          ] >>\n%%EOF\n";

QByteArray filtered(const QList<QByteArray> &writes, int *boxes = nullptr)
{
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    PageBoxFilter filter(&target, QSizeF(375, 531), CardSize);
    for (const QByteArray &bytes : writes)
        filter.write(bytes);
    EXPECT_TRUE(filter.release());
    if (boxes)
        *boxes = filter.boxesSet();
    return out;
}

// The writer hands its bytes over in pieces of any size: a box cut anywhere, even byte by byte, is
// still found, and nothing else changes.
TEST(PageBoxFilterTest, SetsEveryPageBoxAtEverySplit)
{
    ASSERT_EQ(Rounded.size(), Exact.size());
    for (qsizetype at = 0; at <= Rounded.size(); ++at) {
        int boxes = 0;
        EXPECT_EQ(filtered({Rounded.left(at), Rounded.mid(at)}, &boxes), Exact) << at;
        EXPECT_EQ(boxes, 2) << at;
    }
    QList<QByteArray> bytes;
    for (const char byte : Rounded)
        bytes.append(QByteArray(1, byte));
    EXPECT_EQ(filtered(bytes), Exact);
}

TEST(PageBoxFilterTest, ATargetThatTakesNoBytesFailsTheFilter)
{
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::ReadOnly);
    PageBoxFilter filter(&target, QSizeF(375, 531), CardSize);
    filter.write(Rounded);
    EXPECT_FALSE(filter.release());
}

// Pages are written one after another onto a file, each exactly the card's size, each with its
// own card's text as text.
TEST(PdfCardWriterTest, EveryPageIsItsCardAtTheExactSize)
{
    const QStringList names{QStringLiteral("Amelia"), QStringLiteral("Bruno"),
                            QStringLiteral("Chiara")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cards.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    {
        PdfCardWriter writer(&file, CardSize);
        for (const QString &name : names)
            ASSERT_EQ(writer.addPage(test::captionCard(name, Qt::black)), std::nullopt);
        ASSERT_EQ(writer.finish(), std::nullopt);
        EXPECT_EQ(writer.pageCount(), 3);
    }
    file.close();
    EXPECT_EQ(test::pdfPageSizes(path), QList<QSizeF>(3, CardSize));
    for (int page = 1; page <= 3; ++page) {
        const QString text = test::pdfPageText(path, page);
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(text.contains(names.at(other - 1)), other == page) << page << ' ' << other;
    }
    const test::Tool fonts = test::runTool(QStringLiteral("pdffonts"), {path});
    ASSERT_TRUE(fonts.ok) << fonts.error.toStdString();
    EXPECT_TRUE(fonts.output.contains(u"OpenSans-Bold"));
    EXPECT_FALSE(fonts.output.contains(u" no  ")) << fonts.output.toStdString();
}

TEST(PdfCardWriterTest, RefusesAnEmptyPageAndAFileWithoutPages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PdfCardWriter empty(&buffer, QSizeF());
    EXPECT_NE(empty.addPage(Card()), std::nullopt);
    PdfCardWriter none(&buffer, CardSize);
    EXPECT_NE(none.finish(), std::nullopt);
}

} // namespace
} // namespace velloria
