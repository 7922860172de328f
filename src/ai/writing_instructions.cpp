#include "writing_instructions.h"

#include "platform/system/blank_trimming.h"

#include <QCoreApplication>

#include <algorithm>

namespace velloria {

const QString WritingInstructions::PromptPlaceholder = QStringLiteral("Please input text in here");
const QString WritingInstructions::WishLeadIn = QStringLiteral("Generate a wish message for ");

namespace {

AiWriterCategories writer(const char *title, const char *message, const char *prompt)
{
    const QString name = QString::fromUtf8(title);
    return AiWriterCategories{name, QString::fromUtf8(message), name, QString::fromUtf8(prompt),
                              {}};
}

Categories wish(const char *title, const char *iconName, const char *message, const char *lead,
                const char *tail)
{
    return Categories{QString::fromUtf8(title), QString::fromUtf8(message),
                      QString::fromUtf8(iconName), QString::fromUtf8(lead),
                      QString::fromUtf8(tail)};
}

template <typename Record>
std::optional<Record> findByTitle(const QList<Record> &all, const QString &title)
{
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&title](const Record &r) { return r.title == title; });
    return found == all.end() ? std::nullopt : std::optional(*found);
}

QString translate(const char *text)
{
    return QCoreApplication::translate("WritingInstructions", text);
}

} // namespace

// The wording below is sent as it stands, slips included ("Write an Letter", "Tiktok Caption for"
// without a blank, "for my" without one in Thankyou).
const QList<AiWriterCategories> &WritingInstructions::writerCategories()
{
    static const QList<AiWriterCategories> categories{
        writer("Text Message", "Write a text message on any topic.", "Write a text message for "),
        writer("Essay", "Write an essay about any topic.", "Write a Essay about "),
        writer("Email Writer", "Write an email about any topic.", "Write an email about "),
        writer("Letter Writer", "Write a Letter about any topic.", "Write an Letter about "),
        writer("Business Plan", "Generate Business Plan about any busines that you want.",
               "Write a Business Plan for "),
        writer("Article", "Write an Article about any topic.", "Write a Article about "),
        writer("Recipe", "Get recipe of any meal that you want to cook.", "Write a recipe of "),
        writer("Poem", "Generate poem on any topic.", "Write a Poem about "),
        writer("Song", "Write an Song about any topic.", "Write a Song about "),
        writer("Whatsapp Caption", "Write a Whatsapp Caption about.",
               "Write a Whatsapp Caption about "),
        writer("Facebook Status", "Generate facebook status for your status.",
               "Write a facebook status for "),
        writer("Insta Caption", "Generate catchy captions for your instagram posts.",
               "Write instagram caption for "),
        writer("Tweet", "Create long engaging threads on twitter about any topic.",
               "Write a tweet on "),
        writer("Linkedin Post", "Create content for your LinkdIn profile.",
               "Write a Linkedin Post for "),
        writer("Tiktok Caption", "Generate viral caption for your tiktok video.",
               "Write a Tiktok Caption for"),
    };
    return categories;
}

const QList<Categories> &WritingInstructions::wishOccasions()
{
    static const QList<Categories> occasions{
        wish("Birthday", "BirthdayMessage",
             "Get personalized birthdays wishes for your loved ones.",
             "Generate a birthday wish message for ", ""),
        wish("Wedding", "Wedding", "Elevate weddings with personalized blessings.",
             "Generate a wedding invitation message for my ", " wedding"),
        wish("Anniversary", "Anniversary", "Cherish anniversaries with personalized love.",
             "Generate an anniversary invitation message for my ",
             " anniversary celebration. "),
        wish("Thankyou", "Thankyou", "With heartfelt thanks, express your gratitude.",
             "Generate a thank you message for my", ""),
        wish("Graduation", "Graduation",
             "Send Personalized graduation wishes for their big day.",
             "Generate a graduation wish message for my ", ""),
        wish("Baby Shower", "Baby Shower",
             "Shower love with personalized wishes for the baby.",
             "Create a baby shower wish for my close ", " who is going to be a new parent."),
        wish("Housewarming", "Housewarming", "Warm their new home with personalized wishes.",
             "Generate a housewarming wish message for my ",
             " who just moved into a new home."),
        wish("Sympathy", "Sympathy",
             "Write heartfelt support with personalized sympathy wishes.",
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
    const QString subject = BlankTrimming::trimmed(text);
    if (subject.isEmpty() || subject == PromptPlaceholder)
        return Error{promptRefusal()};
    return prefix + subject;
}

Result<QString> WritingInstructions::forWish(const Categories &occasion, const QString &text)
{
    const QString person = BlankTrimming::trimmed(text);
    if (person.isEmpty())
        return Error{wishRefusal()};
    return WishLeadIn + occasion.lead + person + occasion.tail;
}

QString WritingInstructions::inputAlertTitle()
{
    return translate("Input");
}

QString WritingInstructions::promptRefusal()
{
    return translate("Please input");
}

QString WritingInstructions::wishRefusal()
{
    return translate("Write a message for (Ex : Friend, Brother...)");
}

} // namespace velloria
