/*
 * Pins the exact instructions sent for every writer category and wish occasion, in display order,
 * along with the trimming and refusal rules they rest on. Each Case pairs a title with typed text
 * and the whole instruction expected; the tests look each title up, compose the instruction from
 * the stored prompt or occasion and the text, and compare. Trimming removes only spaces and tabs
 * from the ends, and an empty result or the input box's placeholder is refused with an alert
 * message.
 */
#include "ai/writing_instructions.h"
#include "platform/system/blank_trimming.h"
#include "platform/system/resources.h"

#include <gtest/gtest.h>

using namespace velloria;

namespace {

// One row: the title as shown, the text as typed, and the whole instruction expected.
struct Case {
    const char *title;
    const char *text;
    const char *instruction;
};

// Every writer category, in display order, with what the service receives for a subject typed
// with blanks and tabs around it.
const Case WriterCases[] = {
    {"Text Message", " my sister ", "Write a text message for my sister"},
    {"Essay", "climate change", "Write a Essay about climate change"},
    {"Email Writer", "a job offer", "Write an email about a job offer"},
    {"Letter Writer", "\tmy grandmother\t", "Write an Letter about my grandmother"},
    {"Business Plan", "a bakery", "Write a Business Plan for a bakery"},
    {"Article", "sleep", "Write a Article about sleep"},
    {"Recipe", "lasagne", "Write a recipe of lasagne"},
    {"Poem", "the sea", "Write a Poem about the sea"},
    {"Song", "summer", "Write a Song about summer"},
    {"Whatsapp Caption", "my new car", "Write a Whatsapp Caption about my new car"},
    {"Facebook Status", "my graduation", "Write a facebook status for my graduation"},
    {"Insta Caption", "a sunset", "Write instagram caption for a sunset"},
    {"Tweet", "remote work", "Write a tweet on remote work"},
    {"Linkedin Post", "my promotion", "Write a Linkedin Post for my promotion"},
    {"Tiktok Caption", "dance video", "Write a Tiktok Caption fordance video"},
};

// Every wish occasion, in display order: the lead-in, then the occasion's own sentence.
const Case WishCases[] = {
    {"Birthday", "sister",
     "Generate a wish message for Generate a birthday wish message for sister"},
    {"Wedding", "best friend",
     "Generate a wish message for Generate a wedding invitation message for my best friend "
     "wedding"},
    {"Anniversary", "parents",
     "Generate a wish message for Generate an anniversary invitation message for my parents "
     "anniversary celebration. "},
    {"Thankyou", " teacher",
     "Generate a wish message for Generate a thank you message for myteacher"},
    {"Graduation", "son",
     "Generate a wish message for Generate a graduation wish message for my son"},
    {"Baby Shower", "cousin",
     "Generate a wish message for Create a baby shower wish for my close cousin who is going to "
     "be a new parent."},
    {"Housewarming", "neighbour",
     "Generate a wish message for Generate a housewarming wish message for my neighbour who just "
     "moved into a new home."},
    {"Sympathy", "colleague",
     "Generate a wish message for Create a sympathy message for my colleague who is going through "
     "a challenging time."},
};

TEST(WritingInstructions, EveryWriterCategoryComposesItsInstructionInOrder)
{
    const QList<AiWriterCategories> &categories = WritingInstructions::writerCategories();
    // Counts must match, so a category added or dropped fails here instead of going unchecked.
    ASSERT_EQ(categories.size(), qsizetype(std::size(WriterCases)));
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const Case &c = WriterCases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(categories[i].title, QString::fromUtf8(c.title));
        // A writer category's icon name is its title.
        EXPECT_EQ(categories[i].iconName, categories[i].title);
        const std::optional<AiWriterCategories> found =
            WritingInstructions::writerCategory(QString::fromUtf8(c.title));
        ASSERT_TRUE(found);
        // The stored prompt and the trimmed text are joined with nothing added: " my sister"
        // becomes "my sister" and follows "Write a text message for " directly, and "dance video"
        // follows its prefix the same way.
        const Result<QString> instruction =
            WritingInstructions::forPrompt(found->prompt, QString::fromUtf8(c.text));
        ASSERT_TRUE(instruction.ok());
        EXPECT_EQ(instruction.value(), QString::fromUtf8(c.instruction));
    }
}

TEST(WritingInstructions, EveryWishOccasionComposesItsInstructionInOrder)
{
    const QList<Categories> &occasions = WritingInstructions::wishOccasions();
    ASSERT_EQ(occasions.size(), qsizetype(std::size(WishCases)));
    for (qsizetype i = 0; i < occasions.size(); ++i) {
        const Case &c = WishCases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(occasions[i].title, QString::fromUtf8(c.title));
        const std::optional<Categories> found =
            WritingInstructions::wishOccasion(QString::fromUtf8(c.title));
        ASSERT_TRUE(found);
        // The shared lead-in "Generate a wish message for " comes first, then the occasion's
        // sentence with the trimmed text placed inside it: " teacher" trims to "teacher" and lands
        // right after "my".
        const Result<QString> instruction =
            WritingInstructions::forWish(*found, QString::fromUtf8(c.text));
        ASSERT_TRUE(instruction.ok());
        EXPECT_EQ(instruction.value(), QString::fromUtf8(c.instruction));
    }
}

TEST(WritingInstructions, TitlesAreMatchedExactly)
{
    // Case matters, and a title from the other list is not found: "Birthday" is an occasion, not a
    // writer category.
    EXPECT_FALSE(WritingInstructions::writerCategory(QStringLiteral("tiktok caption")));
    EXPECT_FALSE(WritingInstructions::writerCategory(QStringLiteral("Birthday")));
    EXPECT_FALSE(WritingInstructions::wishOccasion(QStringLiteral("BirthdayMessage")));
    // An empty title matches nothing.
    EXPECT_FALSE(WritingInstructions::wishOccasion(QString()));
}

TEST(WritingInstructions, TrimmingTakesOnlyBlanksAndTabsFromTheEnds)
{
    const struct {
        QString text;
        QString trimmed;
    } cases[] = {
        {QStringLiteral("  a job\toffer \t "), QStringLiteral("a job\toffer")},
        {QStringLiteral("\t\nDear Ann,\n\nSee you.\n \t"),
         QStringLiteral("\nDear Ann,\n\nSee you.\n")},
        {QStringLiteral("\r\u00A0x\u00A0"), QStringLiteral("\r\u00A0x\u00A0")},
        {QStringLiteral(" \t \t"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlankTrimming::trimmed(c.text), c.trimmed) << c.text.toStdString();
}

TEST(WritingInstructions, RefusedTextsGiveTheAlertsMessage)
{
    const QString prefix = QStringLiteral("Write a Poem about ");
    // Empty text, blanks only, and the placeholder with or without blanks around it are all
    // refused; the placeholder is recognised after trimming.
    for (const QString &text :
         {QString(), QStringLiteral(" \t "), QStringLiteral("Please input text in here"),
          QStringLiteral("\tPlease input text in here  ")}) {
        const Result<QString> refused = WritingInstructions::forPrompt(prefix, text);
        ASSERT_FALSE(refused.ok()) << text.toStdString();
        EXPECT_EQ(refused.error().message, QStringLiteral("Please input"));
    }
    // Only the whole placeholder is refused; a shorter text that starts the same way is accepted.
    EXPECT_TRUE(WritingInstructions::forPrompt(prefix, QStringLiteral("Please input text")).ok());

    // A wish with blank text is refused with its own message, which names examples.
    const Result<QString> refused = WritingInstructions::forWish(
        WritingInstructions::wishOccasions().first(), QStringLiteral("\t "));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message,
              QStringLiteral("Write a message for (Ex : Friend, Brother...)"));
    EXPECT_EQ(WritingInstructions::inputAlertTitle(), QStringLiteral("Input"));
}

// Each cell and each prompt screen's feature picture names an image the app ships.
TEST(WritingInstructions, EveryIconIsShipped)
{
    // Each name is looked up among the shipped images, and a missing one fails with its name
    // printed.
    for (const AiWriterCategories &category : WritingInstructions::writerCategories())
        EXPECT_TRUE(Resources::hasImage(category.iconName)) << category.iconName.toStdString();
    for (const Categories &occasion : WritingInstructions::wishOccasions())
        EXPECT_TRUE(Resources::hasImage(occasion.iconName)) << occasion.iconName.toStdString();
}

} // namespace
