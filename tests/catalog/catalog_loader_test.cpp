/*
 * Checks CatalogLoader::loadFile. A valid catalog gives its parent categories in file order and
 * prints nothing. Every failure gives an empty list, and only a read failure prints a line, which
 * starts with "Error: ". ConsoleCapture routes Qt messages into a shared list while it lives and
 * puts the previous handler back when destroyed.
 */
#include "catalog/catalog_loader.h"

#include "temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// This list is global because a Qt message handler is a plain function pointer that cannot carry
// state.
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Collects what is printed on the console while it lives.
class ConsoleCapture {
public:
    // Clearing the list here means each capture sees only the messages printed after it was made.
    ConsoleCapture() : m_previous(qInstallMessageHandler(recordMessage)) { g_messages.clear(); }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return g_messages; }

private:
    QtMessageHandler m_previous;
};

} // namespace

TEST(CatalogLoader, AValidFileGivesItsParentCategoriesInOrder)
{
    const ConsoleCapture console;
    const QList<ParentCategory> parents
        = CatalogLoader::loadFile(QStringLiteral(VELLORIA_FIXTURES_DIR "/catalog/valid.json"));
    ASSERT_EQ(parents.size(), 2);
    EXPECT_EQ(parents[0].categoryName, u"Save the Date");
    EXPECT_EQ(parents[1].categoryName, u"Party");
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST(CatalogLoader, EveryFailureGivesAnEmptyCatalogAndOnlyAReadErrorIsPrinted)
{
    velloria::test::TempHome home;
    const QString unreadable = home.file(QStringLiteral("Categories.json"));
    // The path exists but cannot be read as a file, so only this case reaches the read error.
    ASSERT_TRUE(QDir().mkpath(unreadable)); // a folder where the file should be
    const struct {
        const char *name;
        QString path;
        bool printed;
    } cases[] = {
        {"missing resource", QString(), false},
        {"unreadable file", unreadable, true},
        {"a template document, not a catalog",
         QStringLiteral(VELLORIA_FIXTURES_DIR "/templates/full.json"), false},
        {"does not decode",
         QStringLiteral(VELLORIA_FIXTURES_DIR "/catalog/lowercase_thumbnail_height.json"), false},
    };
    // Each case gets its own capture, so the line count applies to that case alone.
    for (const auto &c : cases) {
        const ConsoleCapture console;
        EXPECT_TRUE(CatalogLoader::loadFile(c.path).isEmpty()) << c.name;
        if (c.printed) {
            ASSERT_EQ(console.lines().size(), 1) << c.name;
            EXPECT_TRUE(console.lines().first().startsWith(u"Error: ")) << c.name;
        } else {
            EXPECT_TRUE(console.lines().isEmpty()) << c.name;
        }
    }
}
