#include "ai/screens/bubble_text_layout.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

QImage drawn(const BubbleTextLayout &layout)
{
    QImage image(layout.width() + 20, layout.height() + 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    layout.draw(&painter, QPointF(0, 0), QRectF(image.rect()));
    return image;
}

// Laid out piece by piece, as an answer streams in, a text wraps and draws exactly as it does
// laid out whole: only its last lines are laid out again, and those are all that can change.
TEST(BubbleTextLayoutTest, APieceByPieceLayoutMatchesTheWholeOne)
{
    const struct {
        const char *name;
        QString text;
    } texts[] = {
        {"prose", QStringLiteral("Happy birthday to the kindest friend I know! ").repeated(60)},
        {"words longer than a line",
         QString(QStringLiteral("Supercalifragilisticexpialidocious") + QString(40, u'o')
                 + QStringLiteral(" ok "))
             .repeated(12)},
        {"line breaks and blank lines",
         QStringLiteral("Dear Anna,\n\nSee you at eight.  \nLove\n").repeated(25)},
        {"punctuation after blanks", QStringLiteral("Wait for it ! ( yes ) - no ; ").repeated(40)},
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    QRandomGenerator random(7);
    for (const auto &t : texts) {
        for (const int width : {90, 333}) {
            SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(width));
            BubbleTextLayout streamed(font, width);
            for (qsizetype end = 0; end < t.text.size();) {
                end = std::min(t.text.size(), end + 1 + random.bounded(7));
                streamed.setText(t.text.left(end));
            }
            BubbleTextLayout whole(font, width);
            whole.setText(t.text);
            ASSERT_GT(whole.lineCount(),
                      BubbleTextLayout::KeptLines + BubbleTextLayout::FreezeBatch);
            EXPECT_EQ(streamed.lineCount(), whole.lineCount());
            EXPECT_EQ(streamed.height(), whole.height());
            EXPECT_EQ(drawn(streamed), drawn(whole));

            // Any other text is laid out whole again.
            streamed.setText(QStringLiteral("Thank you"));
            whole.setText(QStringLiteral("Thank you"));
            EXPECT_EQ(streamed.lineCount(), 1);
            EXPECT_EQ(drawn(streamed), drawn(whole));
        }
    }
}

} // namespace
