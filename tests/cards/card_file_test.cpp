#include "cards/card_file.h"

#include "card_fixtures.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

CardDocument captionDocument()
{
    CardDocument document;
    document.id = QStringLiteral("card-1");
    document.title = QStringLiteral("Birthday");
    document.created = QDateTime::fromString(QStringLiteral("2026-12-14T21:26:53.120Z"),
                                             Qt::ISODateWithMs);
    document.modified = document.created.addMSecs(1500);
    document.card = test::captionCard(QStringLiteral("Hello"), QColor(10, 20, 30, 40));
    return document;
}

TEST(CardFile, RoundTripsACaptionCard)
{
    const CardDocument document = captionDocument();
    const Result<CardDocument> decoded = CardFile::decode(CardFile::encode(document));
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    EXPECT_EQ(*decoded, document);
}

} // namespace
