/*
 * Tests ContentValidator, which checks a catalog of categories and the card documents it names.
 * The helpers build catalog and card JSON from pieces and serve documents from a hash, so each
 * test decides which files exist. The validator returns a report holding a problem list, in
 * catalog and element order, and counts of templates, pictures and texts. The cases cover
 * decoding, missing files and fields, unknown pictures and fonts, text contrast against the card
 * or the pictures under it, and art drawn over letters.
 */
#include "editor/content_validator.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using velloria::ContentValidator;

namespace {

// Builds a card document; name, when given, becomes the _userLabel that problems quote as the
// card's title. The pieces are pasted in as raw JSON, so a test can give wrong types or shapes.
QByteArray card(const QByteArray &color, const QByteArray &pictures, const QByteArray &texts,
               const QByteArray &name = {})
{
    const QByteArray label = name.isEmpty() ? QByteArray() : R"("_userLabel": ")" + name + "\", ";
    return R"({"document": {"objects": {"view": {)" + label + R"("color": )" + color
           + R"(, "subviews": {"imageView": )" + pictures + R"(, "label": )" + texts + "}}}}}";
}

const QByteArray Cream = R"({"_red": "1", "_green": "0.97", "_blue": "0.92"})";
const QByteArray TwoPictures =
    R"([{"rect": {"_x": "0", "_y": "0", "_width": "1000", "_height": "1414"},
         "_image": "bg_sunburst"},
        {"rect": {"_x": "40", "_y": "60", "_width": "300", "_height": "500"},
         "_image": "balloons_bright"}])";
const QByteArray OneText =
    R"({"rect": {"_x": "100", "_y": "400", "_width": "800", "_height": "160"}, "_text": "Hello",
        "fontDescription": {"_name": "OpenSans-Bold", "_pointSize": "60"}})";

// Wraps a categories array in one parent category; optional to match check's argument, where
// nullopt stands for a catalog file that is missing.
std::optional<QByteArray> catalogOf(const QByteArray &categories)
{
    return R"({"parentCategories": [{"categoryName": "Invitation", "categoryTitle": "Invitations",
              "ThumbnailHeight": 212, "ThumbnailWidth": 150, "categories": )"
           + categories + "}]}";
}

// Serves documents by category name plus Json plus a number, without .json; a name not in the hash
// yields nullopt, which the validator reports as missing. The hash is captured by value, so the
// lambda holds its own copy.
ContentValidator::DocumentSource documentsFrom(const QHash<QString, QByteArray> &files)
{
    return [files](const QString &name) -> std::optional<QByteArray> {
        if (!files.contains(name))
            return std::nullopt;
        return files.value(name);
    };
}

} // namespace

TEST(ContentValidator, ShippedContentHasNoProblems)
{
    const ContentValidator::Report report = ContentValidator::checkShipped();
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join(u'\n').toStdString();
    // At least 24 templates, with two pictures and three texts per template or more on average.
    EXPECT_GE(report.templates, 24);
    EXPECT_GE(report.pictures, 2 * report.templates);
    EXPECT_GE(report.texts, 3 * report.templates);
}

TEST(ContentValidator, ReportsEveryBrokenTemplateOnItsOwnLine)
{
    // Good has one valid card and gives no problems, so every expected line below comes from Pool
    // Party.
    const auto catalog = catalogOf(R"([
        {"catName": "Good", "catTitle": "Good", "count": 1, "order": []},
        {"catName": "Pool Party", "catTitle": "Pool Party", "count": 5, "order": []}])");
    const QHash<QString, QByteArray> files{
        {QStringLiteral("GoodJson1"), card(Cream, TwoPictures, OneText)},
        // Pool PartyJson1 is missing.
        {QStringLiteral("Pool PartyJson2"), card(R"({"_red": 1})", TwoPictures, OneText)},
        {QStringLiteral("Pool PartyJson3"),
         card(Cream,
              R"([{"rect": {"_x": "0", "_y": "0", "_width": "1000", "_height": "1414"},
                   "_image": "bg_nowhere"},
                  {"rect": {"_x": "0", "_y": "0", "_width": "10", "_height": "10"},
                   "_image": "no_such_art"},
                  {"rect": {"_x": "0", "_y": "0", "_width": "10"}, "_image": "balloons_bright"},
                  {"rect": {"_x": "0", "_y": "0", "_width": "10", "_height": "10"}}])",
              R"([{"rect": {"_x": "1", "_y": "2", "_width": "3", "_height": "4"},
                   "_text": "Hi\nthere",
                   "fontDescription": {"_name": "Lobster-Regular", "_pointSize": "20"}},
                  {"rect": {"_x": "1", "_y": "2", "_width": "3", "_height": "4"}, "_text": "Size",
                   "fontDescription": {"_name": "OpenSans", "_pointSize": " 20"}}])",
              "Splash")},
        {QStringLiteral("Pool PartyJson4"), R"({"document": {"objects": {}}})"},
        {QStringLiteral("Pool PartyJson5"), card(R"({"_red": "1", "_green": "0"})", TwoPictures,
                                                 OneText)},
    };
    const ContentValidator::Report report = ContentValidator::check(catalog, documentsFrom(files));
    // The first imageView is named the background and later ones count as pictures from 1; a text
    // is quoted by its first line, so Hi\nthere is Hi; a point size with a leading space is
    // refused like a missing one.
    const QStringList expected{
        QStringLiteral("tools/templates/Pool Party.toml, card 1: its document Pool PartyJson1.json "
                       "is missing"),
        QStringLiteral("tools/templates/Pool Party.toml, card 2: does not decode: "
                       "document.objects.view.color._red: Expected a string but found an integer"),
        QStringLiteral("tools/templates/Pool Party.toml, card 3 (\"Splash\"), background: names "
                       "\"bg_nowhere\", which is no shipped picture"),
        QStringLiteral("tools/templates/Pool Party.toml, card 3 (\"Splash\"), picture 1: names "
                       "\"no_such_art\", which is no shipped picture"),
        QStringLiteral("tools/templates/Pool Party.toml, card 3 (\"Splash\"), picture 2: needs a "
                       "rectangle of four numbers"),
        QStringLiteral("tools/templates/Pool Party.toml, card 3 (\"Splash\"), picture 3: names no "
                       "image"),
        QStringLiteral("tools/templates/Pool Party.toml, card 3 (\"Splash\"), text 1 (\"Hi\"): "
                       "uses the font \"Lobster-Regular\", which matches no installed face"),
        QStringLiteral("tools/templates/Pool Party.toml, card 3 (\"Splash\"), text 2 (\"Size\"): "
                       "needs a font name and a point size"),
        QStringLiteral("tools/templates/Pool Party.toml, card 4: has no card view "
                       "(document.objects.view)"),
        QStringLiteral("tools/templates/Pool Party.toml, card 5: card colour needs red, green and "
                       "blue numbers"),
    };
    EXPECT_EQ(report.problems, expected) << report.problems.join(u'\n').toStdString();
    // 6 counts every card the catalog lists, the missing and broken ones too.
    EXPECT_EQ(report.templates, 6);
}

TEST(ContentValidator, ACatalogThatIsMissingOrDoesNotDecodeIsOneProblem)
{
    const auto noDocuments = documentsFrom({});
    // nullopt stands for the missing catalog; a parentCategories that is not an array is one
    // decode problem naming that key.
    EXPECT_EQ(ContentValidator::check(std::nullopt, noDocuments).problems,
              QStringList{QStringLiteral("Categories.json: missing")});
    const QStringList problems =
        ContentValidator::check(QByteArray(R"({"parentCategories": 3})"), noDocuments).problems;
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().startsWith(u"Categories.json: does not decode: parentCategories"))
        << problems.first().toStdString();
}

namespace {

// pointSize is pasted raw: the default is the quoted string "60", while passing 24 without quotes
// makes an integer.
QByteArray textIn(const QByteArray &rect, const QByteArray &color, const QByteArray &pointSize = "\"60\"")
{
    return R"({"rect": )" + rect + R"(, "_text": "Hello there",
        "fontDescription": {"_name": "OpenSans-Bold", "_pointSize": )" + pointSize + R"(},
        "color": )" + color + "}";
}

const QByteArray WideText = R"({"_x": "100", "_y": "700", "_width": "800", "_height": "200"})";
// A short strip used with 20-point type in the small-text case, while WideText keeps the default
// 60 points.
const QByteArray NarrowText = R"({"_x": "350", "_y": "700", "_width": "300", "_height": "40"})";
const QByteArray White = R"({"_red": "1", "_green": "1", "_blue": "1"})";
const QByteArray Black = R"({"_red": "0", "_green": "0", "_blue": "0"})";
// 3.5:1 on white: enough for large text, too little for small.
const QByteArray MidGrey = R"({"_red": "0.52", "_green": "0.52", "_blue": "0.52"})";
const QByteArray PaleYellow = R"({"_red": "1", "_green": "0.9", "_blue": "0.4"})";

// Files the document as CardJson1 under a one-card catalog and returns its problems.
QStringList problemsOf(const QByteArray &document)
{
    const auto catalog =
        catalogOf(R"([{"catName": "Card", "catTitle": "Card", "count": 1, "order": []}])");
    return ContentValidator::check(catalog, documentsFrom({{QStringLiteral("CardJson1"), document}}))
        .problems;
}

} // namespace

TEST(ContentValidator, AListTheLoaderWouldDropIsAProblem)
{
    // One number where the format wants a string drops every text of the card.
    const QByteArray document = card(White, "[]",
                                     "[" + textIn(WideText, Black) + ", " + textIn(WideText, Black, "24")
                                         + "]");
    // One line only: the dropped list is reported rather than each text in it, and the index [1]
    // points at the second label.
    const QStringList problems = problemsOf(document);
    ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
    EXPECT_EQ(problems.first(),
              QStringLiteral("tools/templates/Card.toml, card 1: a list the loader drops: "
                             "document.objects.view.subviews.label[1].fontDescription._pointSize: "
                             "Expected a string but found an integer"));
}

TEST(ContentValidator, TextMustStandOutFromWhatLiesUnderIt)
{
    // Mid grey passes at 60 points in the wide frame but fails at 20 points in the narrow one.
    const struct {
        const char *what;
        QByteArray cardColor;
        QByteArray text;
        bool passes;
    } cases[] = {
        {"black on white", White, textIn(WideText, Black), true},
        {"white on white", White, textIn(WideText, White), false},
        {"pale yellow on cream", Cream, textIn(WideText, PaleYellow), false},
        {"mid grey, large", White, textIn(WideText, MidGrey), true},
        {"mid grey, small", White, textIn(NarrowText, MidGrey, "\"20\""), false},
    };
    for (const auto &c : cases) {
        const QStringList problems = problemsOf(card(c.cardColor, "[]", "[" + c.text + "]"));
        if (c.passes) {
            EXPECT_TRUE(problems.isEmpty()) << c.what << ": " << problems.join(u'\n').toStdString();
            continue;
        }
        // A failing case gives exactly one line, led by the text's own label, then the measured
        // contrast.
        ASSERT_EQ(problems.size(), 1) << c.what << ": " << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.first().startsWith(
            u"tools/templates/Card.toml, card 1, text 1 (\"Hello there\"): has a contrast of "))
            << problems.first().toStdString();
    }
}

TEST(ContentValidator, ContrastIsMeasuredAgainstThePicturesUnderTheText)
{
    // On a black card, a light panel under the whole text is what the text is read against.
    const QByteArray backdrop =
        R"([{"rect": {"_x": "50", "_y": "650", "_width": "900", "_height": "300"},
             "_image": "panel_white"}])";
    const QStringList onPanel = problemsOf(card(Black, backdrop, "[" + textIn(WideText, Black) + "]"));
    ASSERT_EQ(onPanel.size(), 0) << onPanel.join(u'\n').toStdString();
    const QStringList whiteOnPanel =
        problemsOf(card(Black, backdrop, "[" + textIn(WideText, White) + "]"));
    ASSERT_EQ(whiteOnPanel.size(), 1) << whiteOnPanel.join(u'\n').toStdString();
    EXPECT_TRUE(whiteOnPanel.first().contains(u"has a contrast of")) << whiteOnPanel.first().toStdString();
}

TEST(ContentValidator, ArtReachingIntoALettersIsAProblem)
{
    const QByteArray balloons =
        R"([{"rect": {"_x": "0", "_y": "650", "_width": "260", "_height": "450"},
             "_image": "balloons_bright"}])";
    const QStringList problems = problemsOf(card(White, balloons, "[" + textIn(WideText, Black) + "]"));
    EXPECT_EQ(problems,
              QStringList{QStringLiteral("tools/templates/Card.toml, card 1, text 1 (\"Hello "
                                         "there\"): has the picture \"balloons_bright\" drawn on "
                                         "its letters")});
}

// The generator writes a card's background first, then its pictures and texts in the order the
// card description lists them: problems name them as the description does.
TEST(ContentValidator, ShippedProblemsNameTheCardDescriptionAndItsElement)
{
    QHash<QString, QByteArray> files;
    // Reads three shipped Birthday documents; the first two stay unchanged and must add no
    // problems.
    for (int n = 1; n <= 3; ++n) {
        QFile file(QStringLiteral(VELLORIA_RESOURCES_DIR "/BirthdayJson%1.json").arg(n));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << n;
        files.insert(QStringLiteral("BirthdayJson%1").arg(n), file.readAll());
    }
    QByteArray &sweetCake = files[QStringLiteral("BirthdayJson3")];
    const QByteArray cake = R"("_image": "birthday_cake")";
    const QByteArray script = R"("_name": "DancingScript-Bold")";
    // Each string occurs once, so each replace changes exactly one element.
    ASSERT_EQ(sweetCake.count(cake), 1);
    ASSERT_EQ(sweetCake.count(script), 1);
    sweetCake.replace(cake, R"("_image": "birthday_cakes")");
    sweetCake.replace(script, R"("_name": "NoSuchFace")");

    const auto catalog =
        catalogOf(R"([{"catName": "Birthday", "catTitle": "Birthday", "count": 3, "order": []}])");
    // The picture is the second after the background and the text is the second in the card
    // description, each counted as the description lists them.
    const QStringList expected{
        QStringLiteral("tools/templates/Birthday.toml, card 3 (\"Sweet cake\"), picture 2: names "
                       "\"birthday_cakes\", which is no shipped picture"),
        QStringLiteral("tools/templates/Birthday.toml, card 3 (\"Sweet cake\"), text 2 (\"for Ava, "
                       "turning five\"): uses the font \"NoSuchFace\", which matches no installed "
                       "face"),
    };
    EXPECT_EQ(ContentValidator::check(catalog, documentsFrom(files)).problems, expected);
}
