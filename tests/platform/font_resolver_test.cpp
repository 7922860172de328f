/*
 * Table-driven tests of FontResolver against the fonts installed on the test machine. Each row's
 * name must resolve to exactly one installed face, with the expected PostScript name, weight and
 * italic flag. The QFont built from that name must then be drawn by Qt as that same face, which is
 * checked through both drawnPostScriptName and QFontInfo. Names of faces that are not installed
 * must resolve to nothing, where Qt on its own would pick a substitute. A separate test shows that
 * drawnPostScriptName reports the substitute Qt really draws, which is what makes the first test's
 * comparison meaningful.
 */
#include "platform/system/font_resolver.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using velloria::FontResolver;

namespace {

// One lookup per row. name is the input, and the other fields are what both FontResolver::face and
// QFontInfo must report for it.
struct Expected {
    const char *name;           // as a document or the font list passes it
    const char *postScriptName; // the installed face it must give
    // family and style are compared with QFontInfo::family() and styleName(), so they must match
    // those spellings exactly, for example "Book" for DejaVu Serif.
    const char *family;
    const char *style;
    // Uses the units that QFontInfo::weight() returns in these rows: 400 for regular, 700 for
    // bold, 300 for light.
    int weight;
    bool italic;
};

// Faces of the Debian font packages the templates use (scripts/deps).
const Expected installedFaces[] = {
    {"OpenSans-Bold", "OpenSans-Bold", "Open Sans", "Bold", 700, false},
    {"OpenSans", "OpenSans", "Open Sans", "Regular", 400, false},
    {"OpenSans-Light", "OpenSans-Light", "Open Sans", "Light", 300, false},
    {"OpenSansLight-Italic", "OpenSansLight-Italic", "Open Sans", "Light Italic", 300, true},
    {"OpenSans-Semibold", "OpenSans-Semibold", "Open Sans", "Semibold", 600, false},
    {"OpenSans-CondensedBold", "OpenSans-CondensedBold", "Open Sans Condensed", "Bold", 700, false},
    {"LobsterTwo-BoldItalic", "LobsterTwo-BoldItalic", "Lobster Two", "Bold Italic", 700, true},
    {"DancingScript", "DancingScript", "Dancing Script", "Regular", 400, false},
    {"DancingScript-Bold", "DancingScript-Bold", "Dancing Script", "Bold", 700, false},
    {"Comfortaa-Light", "Comfortaa-Light", "Comfortaa", "Light", 300, false},
    {"Comfortaa-Bold", "Comfortaa-Bold", "Comfortaa", "Bold", 700, false},
    {"LiberationSerif-Italic", "LiberationSerif-Italic", "Liberation Serif", "Italic", 400, true},
    {"DejaVuSans-ExtraLight", "DejaVuSans-ExtraLight", "DejaVu Sans", "ExtraLight", 200, false},
    {"DejaVuSerif", "DejaVuSerif", "DejaVu Serif", "Book", 400, false},
    // Family names give the family's most regular face.
    {"Open Sans", "OpenSans", "Open Sans", "Regular", 400, false},
    {"Open Sans Light", "OpenSans-Light", "Open Sans", "Light", 300, false},
    {"Lobster Two", "LobsterTwo-BoldItalic", "Lobster Two", "Bold Italic", 700, true},
    {"Dancing Script", "DancingScript", "Dancing Script", "Regular", 400, false},
    {"Comfortaa", "Comfortaa-Regular", "Comfortaa", "Regular", 400, false},
    {"Liberation Sans", "LiberationSans", "Liberation Sans", "Regular", 400, false},
    {"DejaVu Serif", "DejaVuSerif", "DejaVu Serif", "Book", 400, false},
    // Case is ignored; blanks and hyphens are not.
    {"opensans-bold", "OpenSans-Bold", "Open Sans", "Bold", 700, false},
    {"LOBSTER TWO", "LobsterTwo-BoldItalic", "Lobster Two", "Bold Italic", 700, true},
};

} // namespace

TEST(FontResolver, ResolvesEachNameToTheFaceItNamesAndQtDrawsThatFace)
{
    for (const Expected &e : installedFaces) {
        // Each failure is tagged with the row's name, so one loop can report on every face
        // separately.
        SCOPED_TRACE(e.name);
        const QString name = QString::fromLatin1(e.name);
        const auto face = FontResolver::face(name);
        // This is an ASSERT because the lines below dereference face; the first name that fails to
        // resolve ends the test.
        ASSERT_TRUE(face);
        EXPECT_EQ(face->postScriptName, QLatin1String(e.postScriptName));
        EXPECT_EQ(face->weight, e.weight);
        EXPECT_EQ(face->italic, e.italic);
        EXPECT_FALSE(face->file.isEmpty());

        // The point size given here must survive unchanged, as the next check verifies with 30.
        const auto font = FontResolver::font(name, 30);
        ASSERT_TRUE(font);
        EXPECT_DOUBLE_EQ(font->pointSizeF(), 30);
        EXPECT_EQ(FontResolver::drawnPostScriptName(*font), QLatin1String(e.postScriptName));
        // The probe is a copy so the resolved font keeps its point size. setPixelSize replaces
        // that size only on the copy.
        QFont probe(*font);
        probe.setPixelSize(40);
        const QFontInfo info(probe);
        // exactMatch is false when Qt fell back to another family, so this catches a face that
        // resolved on paper but is not what gets drawn.
        EXPECT_TRUE(info.exactMatch());
        EXPECT_EQ(info.family(), QLatin1String(e.family));
        EXPECT_EQ(info.styleName(), QLatin1String(e.style));
        EXPECT_EQ(info.weight(), e.weight);
        EXPECT_EQ(info.italic(), e.italic);
    }
}

// Several entries differ from valid rows only by a hyphen, a blank or a missing face ("Open-Sans",
// "OpenSans Bold", "OpenSans-Black"). The empty and all-blank names must also give nothing.
TEST(FontResolver, NamesOfNoInstalledFaceGiveNothing)
{
    // Qt would substitute some family for each of these; the resolver must not.
    for (const char *name : {"Lobster", "Lobster-Regular", "LobsterTwo-Regular", "OpenSans-Black",
                             "Open-Sans", "OpenSans Bold", "Helvetica Neue", "NoSuchFont", "",
                             " "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(FontResolver::face(QString::fromLatin1(name)));
        // This call passes no size, so it uses font()'s default size; the empty result must not
        // depend on the size.
        EXPECT_FALSE(FontResolver::font(QString::fromLatin1(name)));
    }
}

TEST(FontResolver, DrawnPostScriptNameTellsASubstituteApart)
{
    // A family that does not exist makes Qt draw its substitute.
    QFont substitute(QStringLiteral("NoSuchFont"));
    substitute.setPixelSize(40);
    const QString drawn = FontResolver::drawnPostScriptName(substitute);
    // The reported name is the substitute's PostScript name, never the family that was asked for.
    EXPECT_NE(drawn, u"NoSuchFont");
    EXPECT_FALSE(drawn.isEmpty()); // the default font of the test machine has a name table
}
