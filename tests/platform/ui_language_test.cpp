/*
 * Checks UiLanguage::preferred against a table of environments. Each environment is built into an
 * empty QProcessEnvironment, so the process's own variables play no part. The cases fix the locale
 * order LC_ALL, then LC_MESSAGES, then LANG, with codeset and modifier cut off. LANGUAGE comes
 * ahead of the locale unless the locale is C or POSIX; C.UTF-8 does not block it.
 */
#include "platform/system/ui_language.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velloria {
namespace {

struct LanguageCase {
    const char *name;
    std::vector<std::pair<const char *, const char *>> environment;
    QStringList expected;
};

QProcessEnvironment environmentOf(const LanguageCase &c)
{
    // A default-constructed environment starts empty, so only the case's pairs are seen.
    QProcessEnvironment environment;
    for (const auto &[key, value] : c.environment)
        environment.insert(QString::fromLatin1(key), QString::fromUtf8(value));
    return environment;
}

TEST(UiLanguage, ReadsTheDesktopsLanguagesInGettextsOrder)
{
    // In the list case, "fr_CA:fr::de.UTF-8:fr" yields fr_CA, fr, de: the empty entry is dropped,
    // ".UTF-8" is cut off and the second fr is a repeat.
    const std::vector<LanguageCase> cases = {
        {"nothing set", {}, {}},
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, {QStringLiteral("de_DE")}},
        {"codeset and modifier dropped", {{"LANG", "de_DE.ISO-8859-15@euro"}},
         {QStringLiteral("de_DE")}},
        {"LC_MESSAGES over LANG", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_AT.UTF-8"}},
         {QStringLiteral("de_AT")}},
        {"LC_ALL over LC_MESSAGES",
         {{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "de_CH.UTF-8"}},
         {QStringLiteral("de_CH")}},
        {"an empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}},
         {QStringLiteral("de_DE")}},
        {"LANGUAGE over the locale", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de"}},
         {QStringLiteral("de")}},
        {"LANGUAGE as a list, in order, without repeats or blanks",
         {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr_CA:fr::de.UTF-8:fr"}},
         {QStringLiteral("fr_CA"), QStringLiteral("fr"), QStringLiteral("de")}},
        {"LANGUAGE is ignored under the C locale", {{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, {}},
        {"LANGUAGE is ignored under POSIX", {{"LANG", "POSIX"}, {"LANGUAGE", "de"}}, {}},
        {"LANGUAGE counts under the C.UTF-8 default", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}},
         {QStringLiteral("de")}},
        {"LANGUAGE counts without any locale", {{"LANGUAGE", "de"}}, {QStringLiteral("de")}},
        {"C.UTF-8 alone is the source texts", {{"LANG", "C.UTF-8"}}, {}},
        {"a LANGUAGE of only blanks leaves the locale",
         {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", ":"}}, {QStringLiteral("de_DE")}},
        {"C inside LANGUAGE is skipped", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "C:fr"}},
         {QStringLiteral("fr")}},
    };
    for (const LanguageCase &c : cases)
        EXPECT_EQ(UiLanguage::preferred(environmentOf(c)), c.expected) << c.name;
}

} // namespace
} // namespace velloria
