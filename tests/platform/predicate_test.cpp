/*
 * Tests Predicate, which reads a format made of attribute == %@ comparisons joined by AND and
 * pairs each %@ with the next argument. comparisons() yields a result with ok(), value() and
 * error(). Any other operator, an inline literal, OR, a stray token, or an argument whose count or
 * type does not fit makes it an error.
 */
#include "platform/store/predicate.h"

#include <gtest/gtest.h>

using velloria::Predicate;
using namespace Qt::StringLiterals;

TEST(Predicate, ReadsComparisonsJoinedByAnd)
{
    struct Case {
        const char *format;
        QVariantList arguments;
        QStringList attributes;
    };
    // Surrounding spaces, missing spaces, a single =, and AND written as AND, and or && are all
    // accepted.
    const QList<Case> cases{
        {"id == %@", {u"x"_s}, {u"id"_s}},
        {"  id==%@  ", {u"x"_s}, {u"id"_s}},
        {"id = %@", {u"x"_s}, {u"id"_s}},
        {"id == %@ AND name == %@", {u"x"_s, u"y"_s}, {u"id"_s, u"name"_s}},
        {"id == %@ and name == %@ && date == %@",
         {u"x"_s, u"y"_s, QVariant()},
         {u"id"_s, u"name"_s, u"date"_s}},
    };
    for (const Case &c : cases) {
        const Predicate predicate(QString::fromLatin1(c.format), c.arguments);
        ASSERT_TRUE(predicate.comparisons().ok())
            << c.format << ": " << predicate.comparisons().error().message.toStdString();
        QStringList attributes;
        for (const Predicate::Comparison &comparison : predicate.comparisons().value())
            attributes.append(comparison.attribute);
        EXPECT_EQ(attributes, c.attributes) << c.format;
    }
}

TEST(Predicate, ArgumentsBecomeValuesAndNullMeansAbsent)
{
    const Predicate predicate(QStringLiteral("id == %@ AND name == %@"),
                              {QStringLiteral("x' OR '1'='1"), QVariant()});
    ASSERT_TRUE(predicate.comparisons().ok());
    const auto &comparisons = predicate.comparisons().value();
    EXPECT_EQ(comparisons[0].value, u"x' OR '1'='1");
    EXPECT_EQ(comparisons[1].value, std::nullopt);
}

TEST(Predicate, MalformedFormatsAndUnfitArgumentsAreErrors)
{
    struct Case {
        const char *format;
        QVariantList arguments;
    };
    // The last three cases give too few arguments, too many, a number and a string list, none of
    // which fit a %@ slot.
    const QList<Case> cases{
        {"", {}},
        {"id", {}},
        {"id ==", {u"x"_s}},
        {"id == %@ AND", {u"x"_s}},
        {"id == %@ OR name == %@", {u"x"_s, u"y"_s}},
        {"id != %@", {u"x"_s}},
        {"id == 'x'", {}},
        {"id == %@)", {u"x"_s}},
        {"%@ == id", {u"x"_s}},
        {"id == %@", {}},
        {"id == %@", {u"x"_s, u"y"_s}},
        {"id == %@", {42}},
        {"id == %@", {QVariant(QStringList{u"x"_s})}},
    };
    for (const Case &c : cases) {
        const Predicate predicate(QString::fromLatin1(c.format), c.arguments);
        EXPECT_FALSE(predicate.comparisons().ok()) << c.format;
    }
}
