/*
 * Checks that when German is asked for, the app installs its German translation and its screens
 * show German texts. germanDesktop builds an environment whose LANG is English while LANGUAGE asks
 * for German. Before each fixture test, that environment goes through UiLanguage::preferred and
 * the result is installed; afterwards the default locale is put back. One test drives
 * UiTranslation::install directly. The others check Qt's own button texts, the German entry of
 * every catalog title, and texts collected on a tour of the main screens.
 */
#include "catalog/catalog_titles.h"
#include "platform/system/ui_language.h"
#include "platform/system/ui_translation.h"

#include "launched_app.h"
#include "screen_tour.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QTranslator>

#include <gtest/gtest.h>

namespace velloria {
namespace {

QProcessEnvironment germanDesktop()
{
    QProcessEnvironment environment;
    // LANG and LANGUAGE disagree on purpose, so the fixture's check that "de" was installed shows
    // the choice came from LANGUAGE and not from LANG.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    return environment;
}

class GermanTexts : public ::testing::Test {
protected:
    // Keeps the language code that install reports, which each test asserts is "de" before it
    // checks any text.
    void SetUp() override { language = translation.install(UiLanguage::preferred(germanDesktop())); }
    // install changes the default QLocale (the first test checks QLocale().language() after it),
    // so the system locale is restored to keep the next test unaffected.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    UiTranslation translation;
    QString language;
};

// Each case is an ordered list of wanted languages, the code expected back and the default locale
// expected after it. {"fr","de"} gives "de", passing over fr. {"de_AT"} also gives "de", from its
// base language. {"en_GB","de"} installs nothing and stays English, even though de follows,
// because English comes first. {"xx","fr"} finds nothing the app speaks.
TEST(UiTranslation, InstallsTheFirstLanguageTheAppSpeaks)
{
    struct Case {
        QStringList languages;
        QString installed;
        QLocale::Language locale;
    };
    const QList<Case> cases = {
        {{QStringLiteral("fr"), QStringLiteral("de")}, QStringLiteral("de"), QLocale::German},
        {{QStringLiteral("de_AT")}, QStringLiteral("de"), QLocale::German},
        {{QStringLiteral("en_GB"), QStringLiteral("de")}, QString(), QLocale::English},
        {{QStringLiteral("xx"), QStringLiteral("fr")}, QString(), QLocale::English},
    };
    // A single UiTranslation serves every case, so each install must replace the previous one; a
    // German translator left over from an earlier case would fail the "Templates" check.
    UiTranslation translation;
    for (const Case &c : cases) {
        // Joined with colons, as LANGUAGE lists them, only to label failures.
        const std::string name = c.languages.join(u':').toStdString();
        EXPECT_EQ(translation.install(c.languages), c.installed) << name;
        EXPECT_EQ(QLocale().language(), c.locale) << name;
        EXPECT_EQ(QCoreApplication::translate("MainStoryboard", "Templates"),
                  c.installed.isEmpty() ? u"Templates" : u"Vorlagen");
    }
    // An empty list must also remove the translation installed by the last case, leaving the
    // untranslated source text.
    EXPECT_EQ(translation.install({}), QString());
    EXPECT_EQ(QCoreApplication::translate("MainStoryboard", "Templates"), u"Templates")
        << "nothing asked for: the source texts";
    // This test has no fixture, so it restores the default locale itself.
    QLocale::setDefault(QLocale::system());
}

// The "Cancel" check shows that Qt's own texts are translated as well as the app's.
TEST_F(GermanTexts, QtsOwnButtonsAndEveryCatalogTitleAreGerman)
{
    ASSERT_EQ(language, u"de");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Abbrechen");
    // Some titles read the same in German ("Halloween"): each must still have its entry.
    QTranslator german;
    // A QTranslator of its own is loaded because QCoreApplication::translate would return the
    // source text for a missing entry, which looks the same as an identical translation;
    // QTranslator::translate returns an empty string when the entry is missing.
    ASSERT_TRUE(german.load(QStringLiteral("velloria_de"), UiTranslation::AppDirectory));
    for (const QString &title : CatalogTitles::sourceTexts())
        EXPECT_FALSE(german.translate("Catalog", title.toUtf8().constData()).isEmpty())
            << title.toStdString();
    // CatalogTitles::shown gives the displayed form of a source title, here its German one.
    EXPECT_EQ(CatalogTitles::shown(QStringLiteral("Kids' Party")), u"Kindergeburtstag");
}

// Each pair names a tour stop and one text expected there. The list may repeat a stop, so a map
// would not do.
TEST_F(GermanTexts, TheMainScreensSpeakGerman)
{
    ASSERT_EQ(language, u"de");
    // The date is captured once so the expected countdown line and the screen use the same day.
    const QDate today = QDate::currentDate();
    const QList<std::pair<const char *, QString>> expected = {
        {"tab 0", QStringLiteral("Vorlagen")},
        {"tab 0", QStringLiteral("Schreiben")},
        {"tab 0", QStringLiteral("Erstellen")},
        {"tab 0", QStringLiteral("Countdowns")},
        {"tab 0", QStringLiteral("Einstellungen")},
        {"tab 0", QStringLiteral("Geburtstag")},
        {"tab 1", QStringLiteral("Wünsche")},
        {"tab 1", QStringLiteral("Kurznachricht")},
        {"tab 1", QStringLiteral("Schreib hier deine Nachricht")},
        {"wishes", QStringLiteral("Anteilnahme")},
        {"wishes", QStringLiteral("Für wen ist es? (z. B. Freundin, Bruder...)")},
        {"prompt", QStringLiteral("Kurznachricht")},
        {"tab 2", QStringLiteral("Eine Einladung erstellen")},
        {"tab 3", QStringLiteral("Noch keine Countdowns.\nTippe auf +, um bis zu deiner nächsten "
                                 "Feier herunterzuzählen.")},
        {"add countdown", QStringLiteral("Countdown hinzufügen")},
        {"add countdown", QStringLiteral("Titel")},
        {"add countdown", QStringLiteral("Hinzufügen")},
        // The day is written out in the language of the texts, whatever LANG says.
        {"add countdown",
         QLocale(QLocale::German).toString(today, QStringLiteral("dddd, MMMM dd, yyyy"))},
        {"tab 4", QStringLiteral("Bewerte uns")},
        {"tab 4", QStringLiteral("App teilen")},
        {"preferences", QStringLiteral("Voreinstellungen")},
        {"preferences", QStringLiteral("Dienstschlüssel")},
        {"preferences", QStringLiteral("Verbindung testen")},
        {"editor", QStringLiteral("Rückgängig")},
        {"editor", QStringLiteral("Wiederholen")},
        {"editor", QStringLiteral("Exportieren")},
        {"editor", QStringLiteral("Text hinzufügen")},
        {"editor", QStringLiteral("Galerie")},
        {"editor", QStringLiteral("Hintergrund")},
        {"text panel", QStringLiteral("Schrift")},
        {"text panel", QStringLiteral("Deckkraft")},
        {"text panel", QStringLiteral("Feld einfügen")},
        {"picture panel", QStringLiteral("Steuerung")},
        {"picture panel", QStringLiteral("Drehen")},
        {"background panel", QStringLiteral("Verlauf")},
        {"background panel", QStringLiteral("Hintergrundbild")},
        {"export", QStringLiteral("Qualität")},
        {"export", QStringLiteral("Niedrig")},
        {"export", QStringLiteral("Gästeliste…")},
        {"export formats", QStringLiteral("Format wählen")},
        {"export formats", QStringLiteral("Am besten zum Drucken.")},
        {"guest list", QStringLiteral("Gästeliste wählen…")},
        {"guest list", QStringLiteral("Als PDF speichern")},
    };
    // Collects every text seen at each tour stop, keyed by the stop's name.
    QMap<QString, QStringList> shown;
    {
        // The app lives only inside this block, so it is shut down before any expectation is
        // checked.
        test::LaunchedApp app;
        ASSERT_TRUE(app.launched);
        test::tourScreens(app, [&](const QString &stop) {
            for (const test::ShownText &text : test::shownTexts(stop))
                shown[stop].append(text.text);
        });
    }
    // An expected text only has to be among its stop's texts: order and extra texts do not matter.
    for (const auto &[stop, text] : expected) {
        const QString where = QString::fromLatin1(stop);
        // On failure, every text seen at that stop is printed to show what appeared instead.
        EXPECT_TRUE(shown.value(where).contains(text))
            << "at " << stop << ": \"" << text.toStdString() << "\" among\n"
            << shown.value(where).join(u'\n').toStdString();
    }
}

} // namespace
} // namespace velloria
