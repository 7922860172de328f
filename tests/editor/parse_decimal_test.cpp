/*
 * Runs parseDecimal over a table of inputs and expected results. Only a complete C-locale decimal
 * is accepted, with an optional sign, fraction and exponent. Whitespace, commas, hex, infinities,
 * NaN, lone signs or points, incomplete exponents, trailing units and full-width digits all give
 * nullopt.
 */
#include "editor/parse_decimal.h"

#include <QString>

#include <gtest/gtest.h>

using velloria::parseDecimal;

TEST(ParseDecimal, ReadsOnlyAWholeCLocaleDecimalNumber)
{
    const struct {
        QStringView text;
        std::optional<double> expected;
    } cases[] = {
        {u"12", 12},
        {u"-3.5", -3.5},
        {u"0.25", 0.25},
        {u"+7", 7},
        {u".5", 0.5},
        {u"5.", 5},
        {u"1e3", 1000},
        {u"2.5E-1", 0.25},
        {u"1414", 1414},
        {u"1e-400", 0},
        {u"", std::nullopt},
        {u" 12", std::nullopt},
        {u"12 ", std::nullopt},
        {u"1,5", std::nullopt},
        {u"0x10", std::nullopt},
        {u"inf", std::nullopt},
        {u"-infinity", std::nullopt},
        {u"nan", std::nullopt},
        {u".", std::nullopt},
        {u"-", std::nullopt},
        {u"1e", std::nullopt},
        {u"1e+", std::nullopt},
        {u"e3", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"--1", std::nullopt},
        {u"1e999", std::nullopt},
        {u"１２", std::nullopt}, // full-width digits
        {u"12px", std::nullopt},
    };
    // Underflow is not an error: 1e-400 is expected to read as 0. 1e999, which is beyond the
    // double range, gives nullopt.
    for (const auto &c : cases)
        EXPECT_EQ(parseDecimal(c.text), c.expected) << c.text.toString().toStdString();
}
