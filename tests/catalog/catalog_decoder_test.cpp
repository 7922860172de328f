/*
 * Tests CatalogDecoder::decode, which turns catalog JSON into a CategoryModal of parent categories
 * and their categories. On failure it rejects the whole catalog with one message that starts with
 * the coding path of the fault, such as parentCategories[0].categories[1].isNew. Order lists are
 * decoded into JSONAny values that keep arrays, objects and null, and keep integers and doubles
 * apart as they were written. Valid cases read fixture files, and most invalid ones are built
 * inline around one category. JSONNull and JSONCodingKey are checked on their own at the end.
 */
#include "catalog/catalog_decoder.h"

#include "platform/json/json_coding_key.h"
#include "platform/json/json_value.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

QByteArray fixture(const char *name)
{
    // The fixtures folder is a string literal joined at compile time. A file that cannot be opened
    // gives empty bytes rather than an error.
    QFile file(QStringLiteral(VELLORIA_FIXTURES_DIR "/catalog/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A catalog of one parent and one category whose members are given.
QByteArray oneCategory(const char *members)
{
    // `members` is pasted as the body of the only category object. The parent's fields are valid
    // fixed values, so only the category can be at fault.
    return QByteArray(R"({"parentCategories": [{"categoryName": "P", "categoryTitle": "T",
        "ThumbnailHeight": 1, "ThumbnailWidth": 2, "categories": [{)")
           + members + "}]}]}";
}

// Shorthand for wrapping one value in JSONAny when building expected lists.
JSONAny any(JSONAny::Value value)
{
    return JSONAny{std::move(value)};
}

} // namespace

TEST(CatalogDecoder, DecodesEveryFieldOfAValidCatalog)
{
    const Result<CategoryModal> catalog = CatalogDecoder::decode(fixture("valid.json"));
    ASSERT_TRUE(catalog.ok()) << catalog.error().message.toStdString();
    ASSERT_EQ(catalog->parentCategories.size(), 2);
    const ParentCategory &parent = catalog->parentCategories[0];
    EXPECT_EQ(parent.categoryName, u"Save the Date");
    EXPECT_EQ(parent.categoryTitle, u"Save the Date Cards");
    EXPECT_EQ(parent.thumbnailHeight, 212);
    EXPECT_EQ(parent.thumbnailWidth, 150);
    ASSERT_EQ(parent.categories.size(), 4);

    const Category &pool = parent.categories[0];
    EXPECT_EQ(pool.catName, u"PoolParty");
    EXPECT_EQ(pool.catTitle, u"Pool Party");
    EXPECT_EQ(pool.count, 12);
    // isNew written as true, false, null and absent gives true, false, no value and no value, in
    // that order.
    EXPECT_EQ(pool.isNew, std::optional<bool>(true));
    EXPECT_EQ(parent.categories[1].isNew, std::optional<bool>(false));
    EXPECT_EQ(parent.categories[2].isNew, std::nullopt) << "null gives no value";
    EXPECT_EQ(parent.categories[3].isNew, std::nullopt) << "absent gives no value";
    EXPECT_EQ(parent.categories[2].count, 0);
    EXPECT_TRUE(parent.categories[2].order.isEmpty());
    EXPECT_TRUE(catalog->parentCategories[1].categories.isEmpty());
}

TEST(CatalogDecoder, OrderKeepsEveryKindOfValue)
{
    const Result<CategoryModal> catalog = CatalogDecoder::decode(fixture("valid.json"));
    ASSERT_TRUE(catalog.ok());
    // Expected values in fixture order: integers stay qint64, numbers with a point are doubles,
    // null becomes JSONNull, and nested arrays and objects stay JSONAny.
    const QList<JSONAny> expected = {
        any(qint64(1)),
        any(2.5),
        any(QStringLiteral("three")),
        any(true),
        any(JSONNull{}),
        any(JSONAny::Array{any(qint64(4)), any(QStringLiteral("five")),
                           any(JSONAny::Array{any(6.0)})}),
        any(JSONAny::Map{{QStringLiteral("a"), any(JSONAny::Array{any(JSONNull{}), any(false)})},
                         {QStringLiteral("b"), any(100.0)}}),
    };
    EXPECT_EQ(catalog->parentCategories[0].categories[0].order, expected);
}

// The written form decides the kind: a point or an exponent makes a double even when the value
// is whole, and an integer literal beyond 64 bits can only be a double.
TEST(CatalogDecoder, NumbersKeepTheKindTheyWereWrittenAs)
{
    const Result<CategoryModal> catalog = CatalogDecoder::decode(fixture("valid.json"));
    ASSERT_TRUE(catalog.ok());
    const QList<JSONAny> &order = catalog->parentCategories[0].categories[1].order;
    ASSERT_EQ(order.size(), 5);
    EXPECT_EQ(order[0], any(3.0));
    EXPECT_EQ(order[1], any(qint64(0)));
    EXPECT_EQ(order[2], any(1e20));
    // The smallest qint64 still fits, so it stays an integer.
    EXPECT_EQ(order[3], any(std::numeric_limits<qint64>::min()));
    // Non-ASCII text and an emoji come through unchanged.
    EXPECT_EQ(order[4], any(QStringLiteral("été 🎉")));
    // An empty object is kept as an empty map, not dropped.
    EXPECT_EQ(catalog->parentCategories[0].categories[3].order,
              QList<JSONAny>{any(JSONAny::Map{})});
}

TEST(CatalogDecoder, RejectsTheWholeCatalogWithThePathOfTheFault)
{
    const struct {
        const char *name;
        QByteArray json;
        const char *message;
    } cases[] = {
        {"isNew as a number", fixture("is_new_number.json"),
         "parentCategories[0].categories[1].isNew: Expected a boolean but found an integer"},
        {"lower-case thumbnail key", fixture("lowercase_thumbnail_height.json"),
         "parentCategories[0].ThumbnailHeight: Key not found"},
        {"count as a string",
         oneCategory(R"("catName": "a", "catTitle": "b", "count": "3", "order": [])"),
         "parentCategories[0].categories[0].count: Expected a 64-bit integer but found a string"},
        {"count written with a point",
         oneCategory(R"("catName": "a", "catTitle": "b", "count": 3.0, "order": [])"),
         "parentCategories[0].categories[0].count: Expected a 64-bit integer but found a double"},
        {"count beyond 64 bits",
         oneCategory(R"("catName": "a", "catTitle": "b", "count": 9223372036854775808, "order": [])"),
         "parentCategories[0].categories[0].count: Expected a 64-bit integer but found a double"},
        {"missing order", oneCategory(R"("catName": "a", "catTitle": "b", "count": 1)"),
         "parentCategories[0].categories[0].order: Key not found"},
        {"null catName", oneCategory(R"("catName": null, "catTitle": "b", "count": 1, "order": [])"),
         "parentCategories[0].categories[0].catName: Expected a string but found null"},
        {"order as an object",
         oneCategory(R"("catName": "a", "catTitle": "b", "count": 1, "order": {})"),
         "parentCategories[0].categories[0].order: Expected an array but found an object"},
        {"order element no kind fits",
         oneCategory(R"("catName": "a", "catTitle": "b", "count": 1, "order": [1, 1e400])"),
         "parentCategories[0].categories[0].order[1]: Cannot decode JSONAny"},
        {"nested element no kind fits",
         oneCategory(R"("catName": "a", "catTitle": "b", "count": 1, "order": [{"k": [-1e999]}])"),
         "parentCategories[0].categories[0].order[0].k[0]: Cannot decode JSONAny"},
        {"a category that is null",
         R"({"parentCategories": [{"categoryName": "P", "categoryTitle": "T",
             "ThumbnailHeight": 1, "ThumbnailWidth": 2, "categories": [null]}]})",
         "parentCategories[0].categories[0]: Expected an object but found null"},
        {"root is an array", "[]", "(root): Expected an object but found an array"},
        {"no parentCategories", "{}", "parentCategories: Key not found"},
    };
    // Each case must fail with exactly the expected message, path included. Array items appear as
    // [index] and the top level as (root). One more than the largest qint64 is read as a double,
    // so count refuses it.
    for (const auto &c : cases) {
        const Result<CategoryModal> catalog = CatalogDecoder::decode(c.json);
        ASSERT_FALSE(catalog.ok()) << c.name;
        EXPECT_EQ(catalog.error().message, QString::fromUtf8(c.message)) << c.name;
    }
}

TEST(CatalogDecoder, InvalidJsonIsAnErrorAtTheRoot)
{
    // The input is 22 bytes long and cut off after the bracket, so the offset 22 is its end.
    const Result<CategoryModal> catalog = CatalogDecoder::decode(R"({"parentCategories": [)");
    ASSERT_FALSE(catalog.ok());
    // startsWith allows further detail after the offset.
    EXPECT_TRUE(catalog.error().message.startsWith(
        u"(root): The given data was not valid JSON (unexpected end of data at offset 22)"))
        << catalog.error().message.toStdString();
}

TEST(JSONNull, OnlyNullDecodesAndAllNullsAreEqual)
{
    const CodingPath root;
    const CodingPath path(root, u"order");
    // A default JsonValue is null and decodes. false is refused, and the message starts with its
    // path.
    EXPECT_TRUE(JSONNull::decode(JsonValue(), path).ok());
    const Result<JSONNull> notNull = JSONNull::decode(JsonValue(false), path);
    ASSERT_FALSE(notNull.ok());
    EXPECT_EQ(notNull.error().message, u"order: Wrong type for JSONNull");
    EXPECT_EQ(JSONNull{}, JSONNull{});
    // Every JSONNull hashes to 0, which agrees with all of them being equal.
    EXPECT_EQ(qHash(JSONNull{}), 0u);
}

TEST(JSONCodingKey, IsMadeOfStringsOnly)
{
    // Keys come only from strings: a string key has no intValue, and fromInt gives no key.
    EXPECT_EQ(JSONCodingKey::fromString(QStringLiteral("k"))->stringValue(), u"k");
    EXPECT_EQ(JSONCodingKey::fromString(QStringLiteral("k"))->intValue(), std::nullopt);
    EXPECT_EQ(JSONCodingKey::fromInt(3), std::nullopt);
}
