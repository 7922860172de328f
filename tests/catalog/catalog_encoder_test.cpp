/*
 * Checks that CatalogEncoder turns a CategoryModal into compact JSON text and that CatalogDecoder
 * reads that text back to an equal catalog. The cases cover key order, how strings are escaped,
 * and how a double that JSON cannot hold fails with the path to that value. The helper fixture
 * reads a test file. The helper oneCategory wraps a single Category in one fixed parent, so each
 * test builds only the smallest catalog it needs.
 */
#include "catalog/catalog_encoder.h"

#include "catalog/catalog_decoder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using namespace velloria;

namespace {

// An unopenable file gives an empty QByteArray, so a missing fixture shows up as a decode failure
// in the test rather than as an exception.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELLORIA_FIXTURES_DIR "/catalog/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CategoryModal oneCategory(Category category)
{
    // The expected text in the first test depends on these values: the name, the title, a
    // thumbnail height of 212 and a width of 150.
    ParentCategory parent{QStringLiteral("Save the Date"), QStringLiteral("Cards"), 212, 150,
                          {std::move(category)}};
    return CategoryModal{{parent}};
}

} // namespace

TEST(CatalogEncoder, WritesKeysInRecordOrderAndLeavesOutAnEmptyIsNew)
{
    // The isNew field is left unset. The order list mixes an integer, a whole double, a large
    // double, a null, and a map whose keys are given "z" first and then "a".
    Category category{QStringLiteral("PoolParty"), QStringLiteral("Pool \"Party\""), std::nullopt,
                      2,
                      {JSONAny{qint64(3)}, JSONAny{3.0}, JSONAny{1e20}, JSONAny{JSONNull{}},
                       JSONAny{JSONAny::Map{{QStringLiteral("z"), JSONAny{true}},
                                            {QStringLiteral("a"), JSONAny{JSONAny::Array{}}}}}}};
    const Result<QByteArray> text = CatalogEncoder::encode(oneCategory(category));
    ASSERT_TRUE(text.ok());
    // The integer 3 is written as 3 and the double 3.0 as 3.0, so each keeps its kind. The value
    // 1e20 is written as 1e+20, the map lists "a" before "z", and the unset isNew writes no key at
    // all.
    EXPECT_EQ(*text,
              R"({"parentCategories":[{"categoryName":"Save the Date","categoryTitle":"Cards",)"
              R"("ThumbnailHeight":212,"ThumbnailWidth":150,"categories":[{"catName":"PoolParty",)"
              R"("catTitle":"Pool \"Party\"","count":2,"order":[3,3.0,1e+20,null,{"a":[],"z":true}]}]}]})");

    // Once isNew holds a value, even false, its key appears between catTitle and count.
    category.isNew = false;
    EXPECT_TRUE(CatalogEncoder::encode(oneCategory(category))
                    ->contains(R"("catTitle":"Pool \"Party\"","isNew":false,"count":2)"));
}

TEST(CatalogEncoder, DecodingWhatItWroteGivesTheSameCatalog)
{
    const Result<CategoryModal> catalog = CatalogDecoder::decode(fixture("valid.json"));
    ASSERT_TRUE(catalog.ok());
    const Result<QByteArray> text = CatalogEncoder::encode(*catalog);
    ASSERT_TRUE(text.ok());
    const Result<CategoryModal> again = CatalogDecoder::decode(*text);
    ASSERT_TRUE(again.ok()) << again.error().message.toStdString();
    EXPECT_EQ(*again, *catalog);
    // Encoding the decoded catalog again gives the same bytes, so the output is stable across a
    // round trip.
    EXPECT_EQ(*CatalogEncoder::encode(*again), *text);
}

TEST(CatalogEncoder, EscapesControlCharactersAndKeepsOtherTextAsUtf8)
{
    // The name holds a newline and the control character 0x01. The title holds accented letters
    // and a backslash.
    Category category{QStringLiteral("a\nb\x01"), QStringLiteral("été\\"), true, 0, {}};
    const Result<QByteArray> text = CatalogEncoder::encode(oneCategory(category));
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(text->contains(R"("catName":"a\nb\u0001","catTitle":")" "\xc3\xa9t\xc3\xa9\\\\\""))
        << text->toStdString();
}

TEST(CatalogEncoder, ADoubleJsonCannotHoldFailsWithItsPath)
{
    // Infinity and NaN each fail in the same way.
    for (const double value : {std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        Category category{QStringLiteral("a"), QStringLiteral("b"), std::nullopt, 1,
                          {JSONAny{qint64(1)}, JSONAny{JSONAny::Array{JSONAny{value}}}}};
        const Result<QByteArray> text = CatalogEncoder::encode(oneCategory(category));
        ASSERT_FALSE(text.ok());
        // The path lists, in order, the parent index, the category index, position 1 in order, and
        // index 0 inside the nested array.
        EXPECT_EQ(text.error().message,
                  u"parentCategories[0].categories[0].order[1][0]: Cannot encode JSONAny");
    }
}
