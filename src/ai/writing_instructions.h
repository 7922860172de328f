#pragma once

#include "ai/ai_writer_categories.h"
#include "ai/categories.h"
#include "platform/system/result.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

namespace velloria {

// The instructions the writing assistants send: the fifteen writer categories and the eight wish
// occasions as data, and how a person's few words become an instruction. Their wording is what the
// text service receives, letter for letter; the screens and velloria-cli share it. A text that is
// refused gives the message of the screen's "Input" alert as the error.
class WritingInstructions {
    Q_DECLARE_TR_FUNCTIONS(WritingInstructions)

public:
    static const QString PromptPlaceholder;
    static const QString WishLeadIn;

    // In display order; the records' selection callbacks are empty.
    static const QList<AiWriterCategories> &writerCategories();
    static const QList<Categories> &wishOccasions();
    // By the title as the lists word it; nothing for another title.
    static std::optional<AiWriterCategories> writerCategory(const QString &title);
    static std::optional<Categories> wishOccasion(const QString &title);

    // The prompt screen's instruction: `prefix` directly followed by the trimmed text. Refused when
    // that text is empty or still the placeholder (in English or as shown).
    static Result<QString> forPrompt(const QString &prefix, const QString &text);
    // The wish screen's: the lead-in, then the occasion sentence around the trimmed text. Refused
    // when that text is empty.
    static Result<QString> forWish(const Categories &occasion, const QString &text);

    // PromptPlaceholder as the prompt screen shows it, in the app's language.
    static QString promptPlaceholder();
    // A title or a description of the lists as a person reads it, in the app's language.
    static QString shown(const QString &text);

    // The title of the alerts that refuse a text, and their messages.
    static QString inputAlertTitle();
    static QString promptRefusal();
    static QString wishRefusal();
};

} // namespace velloria
