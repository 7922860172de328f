/*
 * Checks JsonParser::parse on four groups of input. Rejected inputs are matched by part of their
 * error message. Accepted inputs sit at the edges of what JSON allows. Escapes and multi-byte text
 * must decode correctly. Numbers get a kind depending on how they are written, and object members
 * keep their order. The helper nested tests JsonParser::MaxDepth from both sides: exactly that
 * depth parses, and one level more is refused.
 */
#include "platform/json/json_parser.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// For example, nested(3) gives "[[[]]]", which is three levels deep.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

TEST(JsonParser, RejectsWhatJsonDoesNotAllow)
{
    // Each reason only has to be contained in the message, so the parser may add more text such as
    // a position.
    const struct {
        QByteArray json;
        const char *reason;
    } cases[] = {
        {"", "unexpected end of data"},
        {"[1,]", "unexpected character"},
        {"[01]", "expected ',' or ']'"},
        {"[.5]", "unexpected character"},
        {"[1.]", "invalid number"},
        {"[1e]", "invalid number"},
        {"[-]", "invalid number"},
        {"[+1]", "unexpected character"},
        {"[NaN]", "unexpected character"},
        {"[tru]", "unexpected character"},
        {"{\"a\" 1}", "expected ':'"},
        {"{1: 2}", "expected a key"},
        {"[\"a\tb\"]", "control character in string"},
        {"[\"\\x\"]", "invalid escape"},
        {"[\"\\ud800\"]", "unpaired surrogate escape"},
        {"[\"\\udc00\"]", "unpaired surrogate escape"},
        {"[\"\\ud800\\u0041\"]", "unpaired surrogate escape"},
        {"[\"\\u12G4\"]", "invalid \\u escape"},
        {"[\"\xff\"]", "invalid UTF-8"},
        {"[\"\xc0\xaf\"]", "invalid UTF-8"},         // overlong "/"
        {"[\"\xed\xa0\x80\"]", "invalid UTF-8"},     // an encoded surrogate
        {"[\"\xf4\x90\x80\x80\"]", "invalid UTF-8"}, // above U+10FFFF
        {"[\"\xe2\x82\"]", "invalid UTF-8"},         // cut short
        {"[\"abc", "unterminated string"},
        {"{} {}", "unexpected text after the value"},
        {nested(JsonParser::MaxDepth + 1), "nesting too deep"},
    };
    for (const auto &c : cases) {
        const Result<JsonValue> value = JsonParser::parse(c.json);
        ASSERT_FALSE(value.ok()) << c.json.toStdString();
        EXPECT_TRUE(value.error().message.contains(QLatin1StringView(c.reason)))
            << c.json.toStdString() << " -> " << value.error().message.toStdString();
    }
}

TEST(JsonParser, AcceptsTheEdgesOfJson)
{
    // Each of these inputs must parse. They are: a byte-order mark followed by spaces, a bare
    // number, an empty string, negative zero, exponent forms, exactly MaxDepth levels, and an
    // exponent too small for a double.
    for (const QByteArray &json : {QByteArray("\xEF\xBB\xBF {}"), QByteArray(" 3 "),
                                   QByteArray("\"\""), QByteArray("[-0, 0.0e-0, 1E+2]"),
                                   nested(JsonParser::MaxDepth), QByteArray("[1e-400]")})
        EXPECT_TRUE(JsonParser::parse(json).ok()) << json.toStdString();
}

TEST(JsonParser, DecodesEscapesAndMultiByteText)
{
    const Result<JsonValue> value = JsonParser::parse(
        R"(["\"\\\/\b\f\n\r\t\u0000\u00e9\ud83c\udf89", "caf)" "\xc3\xa9 \xf0\x9f\x8e\x89\"]");
    ASSERT_TRUE(value.ok()) << value.error().message.toStdString();
    const JsonValue::Array &strings = value->toArray();
    // The length 12 is given explicitly because of the embedded NUL. It counts eight escaped
    // characters, the NUL, é, and the two UTF-16 units of the surrogate pair.
    EXPECT_EQ(strings[0].toString(), QStringView(u"\"\\/\b\f\n\r\t\0é🎉", 12));
    EXPECT_EQ(strings[1].toString(), u"café 🎉");
}

TEST(JsonParser, ClassifiesNumbersByHowTheyAreWritten)
{
    // A value is an Integer only when written with no fraction or exponent and it fits in qint64.
    // So 9223372036854775808, one above the maximum, becomes a Double, and so do 7.0 and 7e0. The
    // value 1e-400 reads as zero with its sign kept, and 1e400 is marked UnrepresentableNumber.
    const Result<JsonValue> value = JsonParser::parse(
        "[7, -9223372036854775808, 9223372036854775808, 7.0, 7e0, 1e-400, -1e-400, 1e400]");
    ASSERT_TRUE(value.ok());
    const JsonValue::Array &n = value->toArray();
    EXPECT_EQ(n[0].kind(), JsonValue::Kind::Integer);
    EXPECT_EQ(n[1].toInteger(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(n[2].kind(), JsonValue::Kind::Double);
    EXPECT_EQ(n[2].toDouble(), 9223372036854775808.0);
    EXPECT_EQ(n[3].kind(), JsonValue::Kind::Double);
    EXPECT_EQ(n[4].kind(), JsonValue::Kind::Double);
    EXPECT_EQ(n[5].toDouble(), 0.0) << "too small for a double reads as zero";
    EXPECT_TRUE(std::signbit(n[6].toDouble()));
    EXPECT_EQ(n[7].kind(), JsonValue::Kind::UnrepresentableNumber);
}

TEST(JsonParser, KeepsMemberOrderAndTheLastOfARepeatedKey)
{
    // A repeated key stays as a separate member, so the size is 3, while find returns the value of
    // the last one.
    const Result<JsonValue> value = JsonParser::parse(R"({"b": 1, "a": 2, "b": 3})");
    ASSERT_TRUE(value.ok());
    const JsonValue::Object &members = value->toObject();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, u"b");
    EXPECT_EQ(members[1].first, u"a");
    EXPECT_EQ(value->find(QLatin1StringView("b"))->toInteger(), 3);
    // find gives nullptr for a key that is not present.
    EXPECT_EQ(value->find(QLatin1StringView("c")), nullptr);
}
