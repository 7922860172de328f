/*
 * Holds the fixed writer categories and wish occasions as function-local static lists, and turns a
 * person's text into the instruction string sent to the text service. Titles and descriptions are
 * stored in English and only marked with QT_TR_NOOP, so they are translated when shown() looks
 * them up, while lookups by title compare the English wording. forPrompt() and forWish() trim the
 * text first and return a tr() refusal message as the Error when it cannot be used.
 */
#include "writing_instructions.h"

#include "platform/system/blank_trimming.h"

#include <QCoreApplication>

#include <algorithm>

namespace velloria {

const QString WritingInstructions::PromptPlaceholder = QStringLiteral("Please input text in here");
const QString WritingInstructions::WishLeadIn = QStringLiteral("Generate a wish message for ");

namespace {

// The title is passed as both the first and the third field, and the trailing {} is the empty
// selection callback.
AiWriterCategories writer(const char *title, const char *message, const char *prompt)
{
    const QString name = QString::fromUtf8(title);
    return AiWriterCategories{name, QString::fromUtf8(message), name, QString::fromUtf8(prompt),
                              {}};
}

// Fields go in the order title, description, icon name, lead, tail; lead and tail are the parts of
// the sentence placed before and after the person's words.
Categories wish(const char *title, const char *iconName, const char *message, const char *lead,
                const char *tail)
{
    return Categories{QString::fromUtf8(title), QString::fromUtf8(message),
                      QString::fromUtf8(iconName), QString::fromUtf8(lead),
                      QString::fromUtf8(tail)};
}

// A linear search that returns a copy of the first record whose title matches exactly, so a
// translated or differently cased title gives std::nullopt.
template <typename Record>
std::optional<Record> findByTitle(const QList<Record> &all, const QString &title)
{
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&title](const Record &r) { return r.title == title; });
    return found == all.end() ? std::nullopt : std::optional(*found);
}

} // namespace

// Titles and descriptions are shown, translated where they are shown; the titles also name the
// categories, in English. The instructions are sent as they stand, slips included ("Write an
// Letter", "Tiktok Caption for" without a blank, "for my" without one in Thankyou).
const QList<AiWriterCategories> &WritingInstructions::writerCategories()
{
    // Built once on the first call as a function-local static and kept until exit, so the returned
    // reference stays valid; the order here is the display order.
    static const QList<AiWriterCategories> categories{
        writer(QT_TR_NOOP("Text Message"), QT_TR_NOOP("Write a text message on any topic."),
               "Write a text message for "),
        writer(QT_TR_NOOP("Essay"), QT_TR_NOOP("Write an essay about any topic."),
               "Write a Essay about "),
        writer(QT_TR_NOOP("Email Writer"), QT_TR_NOOP("Write an email about any topic."),
               "Write an email about "),
        writer(QT_TR_NOOP("Letter Writer"), QT_TR_NOOP("Write a Letter about any topic."),
               "Write an Letter about "),
        writer(QT_TR_NOOP("Business Plan"),
               QT_TR_NOOP("Generate Business Plan about any busines that you want."),
               "Write a Business Plan for "),
        writer(QT_TR_NOOP("Article"), QT_TR_NOOP("Write an Article about any topic."),
               "Write a Article about "),
        writer(QT_TR_NOOP("Recipe"), QT_TR_NOOP("Get recipe of any meal that you want to cook."),
               "Write a recipe of "),
        writer(QT_TR_NOOP("Poem"), QT_TR_NOOP("Generate poem on any topic."),
               "Write a Poem about "),
        writer(QT_TR_NOOP("Song"), QT_TR_NOOP("Write an Song about any topic."),
               "Write a Song about "),
        writer(QT_TR_NOOP("Whatsapp Caption"), QT_TR_NOOP("Write a Whatsapp Caption about."),
               "Write a Whatsapp Caption about "),
        writer(QT_TR_NOOP("Facebook Status"),
               QT_TR_NOOP("Generate facebook status for your status."),
               "Write a facebook status for "),
        writer(QT_TR_NOOP("Insta Caption"),
               QT_TR_NOOP("Generate catchy captions for your instagram posts."),
               "Write instagram caption for "),
        writer(QT_TR_NOOP("Tweet"),
               QT_TR_NOOP("Create long engaging threads on twitter about any topic."),
               "Write a tweet on "),
        writer(QT_TR_NOOP("Linkedin Post"), QT_TR_NOOP("Create content for your LinkdIn profile."),
               "Write a Linkedin Post for "),
        writer(QT_TR_NOOP("Tiktok Caption"),
               QT_TR_NOOP("Generate viral caption for your tiktok video."),
               "Write a Tiktok Caption for"),
    };
    return categories;
}

const QList<Categories> &WritingInstructions::wishOccasions()
{
    // This list is built once in the same way as writerCategories(). An empty tail, as for
    // Birthday, ends the instruction right after the person's words.
    static const QList<Categories> occasions{
        wish(QT_TR_NOOP("Birthday"), "BirthdayMessage",
             QT_TR_NOOP("Get personalized birthdays wishes for your loved ones."),
             "Generate a birthday wish message for ", ""),
        wish(QT_TR_NOOP("Wedding"), "Wedding",
             QT_TR_NOOP("Elevate weddings with personalized blessings."),
             "Generate a wedding invitation message for my ", " wedding"),
        wish(QT_TR_NOOP("Anniversary"), "Anniversary",
             QT_TR_NOOP("Cherish anniversaries with personalized love."),
             "Generate an anniversary invitation message for my ",
             " anniversary celebration. "),
        wish(QT_TR_NOOP("Thankyou"), "Thankyou",
             QT_TR_NOOP("With heartfelt thanks, express your gratitude."),
             "Generate a thank you message for my", ""),
        wish(QT_TR_NOOP("Graduation"), "Graduation",
             QT_TR_NOOP("Send Personalized graduation wishes for their big day."),
             "Generate a graduation wish message for my ", ""),
        wish(QT_TR_NOOP("Baby Shower"), "Baby Shower",
             QT_TR_NOOP("Shower love with personalized wishes for the baby."),
             "Create a baby shower wish for my close ", " who is going to be a new parent."),
        wish(QT_TR_NOOP("Housewarming"), "Housewarming",
             QT_TR_NOOP("Warm their new home with personalized wishes."),
             "Generate a housewarming wish message for my ",
             " who just moved into a new home."),
        wish(QT_TR_NOOP("Sympathy"), "Sympathy",
             QT_TR_NOOP("Write heartfelt support with personalized sympathy wishes."),
             "Create a sympathy message for my ", " who is going through a challenging time."),
    };
    return occasions;
}

std::optional<AiWriterCategories> WritingInstructions::writerCategory(const QString &title)
{
    return findByTitle(writerCategories(), title);
}

std::optional<Categories> WritingInstructions::wishOccasion(const QString &title)
{
    return findByTitle(wishOccasions(), title);
}

Result<QString> WritingInstructions::forPrompt(const QString &prefix, const QString &text)
{
    // Both the English placeholder and its translation are refused, so a field left untouched is
    // never sent in any language. For example, the prefix "Write a Poem about " with "  rain "
    // gives "Write a Poem about rain".
    const QString subject = BlankTrimming::trimmed(text);
    if (subject.isEmpty() || subject == PromptPlaceholder || subject == promptPlaceholder())
        return Error{promptRefusal()};
    return prefix + subject;
}

Result<QString> WritingInstructions::forWish(const Categories &occasion, const QString &text)
{
    // Only an empty text is refused here. The parts join as WishLeadIn, occasion.lead, the trimmed
    // text and then occasion.tail; for Wedding and "sister", " wedding" follows the text.
    const QString person = BlankTrimming::trimmed(text);
    if (person.isEmpty())
        return Error{wishRefusal()};
    return WishLeadIn + occasion.lead + person + occasion.tail;
}

QString WritingInstructions::promptPlaceholder()
{
    return tr("Please input text in here");
}

QString WritingInstructions::shown(const QString &text)
{
    // tr() uses the English text as the key and returns it unchanged when no translation exists,
    // so an unlisted string still shows.
    return tr(text.toUtf8().constData());
}

QString WritingInstructions::inputAlertTitle()
{
    return tr("Input");
}

QString WritingInstructions::promptRefusal()
{
    return tr("Please input");
}

QString WritingInstructions::wishRefusal()
{
    return tr("Write a message for (Ex : Friend, Brother...)");
}

} // namespace velloria
