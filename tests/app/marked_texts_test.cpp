#include "countdown/countdown_date_format.h"

#include "launched_app.h"
#include "screen_tour.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace velloria {
namespace {

constexpr QChar Open = u'⟦';
constexpr QChar Close = u'⟧';

// Gives every marked text back between ⟦ and ⟧, so a text that reaches the screen without them
// never went through the translation system.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        if (!source || !*source)
            return {};
        return Open + QString::fromUtf8(source) + Close;
    }
};

// Texts that are not the app's wording: its name, file formats, addresses given as examples,
// installed font families and days written out.
bool isData(const QString &text)
{
    static const QStringList names = {QStringLiteral("Velloria"), QStringLiteral("JPG"),
                                      QStringLiteral("PNG"), QStringLiteral("PDF")};
    static const QStringList families = QFontDatabase::families();
    static const QRegularExpression address(QStringLiteral("^(https?|file)://\\S+$"));
    return names.contains(text) || families.contains(text) || address.match(text).hasMatch()
           || CountdownDateFormat().parse(text).has_value();
}

// What is left of a text once its marked parts are taken out.
QString unmarkedPart(const QString &text)
{
    static const QRegularExpression marked(QStringLiteral("⟦[^⟦⟧]*⟧"));
    QString rest = text;
    // Marked texts can hold marked texts (a title put into a message).
    for (QString before; before != rest;) {
        before = rest;
        rest.replace(marked, QStringLiteral(" "));
    }
    return rest.trimmed();
}

bool hasLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

TEST(MarkedTexts, EveryTextOnTheMainScreensGoesThroughTheTranslationSystem)
{
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    {
        test::LaunchedApp app;
        ASSERT_TRUE(app.launched);
        int seen = 0;
        test::tourScreens(app, [&](const QString &stop) {
            for (const test::ShownText &shown : test::shownTexts(stop)) {
                ++seen;
                const QString rest = unmarkedPart(shown.text);
                if (hasLetters(rest) && !isData(shown.text) && !isData(rest))
                    ADD_FAILURE() << "not marked for translation, at " << qPrintable(shown.stop)
                                  << ", " << qPrintable(shown.where) << ": \""
                                  << qPrintable(shown.text) << '"';
            }
        });
        EXPECT_GT(seen, 200) << "the tour saw the screens' texts";
    }
    QCoreApplication::removeTranslator(&marking);
}

} // namespace
} // namespace velloria
