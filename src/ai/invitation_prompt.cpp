/*
 * Applies the wording rules to a description: check trims and lower-cases the text and gives the
 * first problem found, and message turns that problem into a translated sentence through the two
 * marked source strings.
 */
#include "invitation_prompt.h"

#include <QCoreApplication>

namespace velloria {

const char *const InvitationPrompt::EmptyMessage =
    QT_TRANSLATE_NOOP("InvitationPrompt", "Please enter the prompt.");
const char *const InvitationPrompt::BlockedMessage =
    QT_TRANSLATE_NOOP("InvitationPrompt", "Please enter another prompt.");

namespace {

const QString BlockedWords[] = {QStringLiteral("sex"), QStringLiteral("porn")};

} // namespace

QString InvitationPrompt::trimmed(const QString &text)
{
    return text.trimmed();
}

InvitationPrompt::Problem InvitationPrompt::check(const QString &text)
{
    // Trimming comes before lower-casing, so a text made only of blanks and line breaks is Empty
    // and is never searched for a blocked word.
    const QString lower = trimmed(text).toLower();
    if (lower.isEmpty())
        return Problem::Empty;
    // A plain substring search: the first word found decides Blocked, and the order of the words
    // never changes the answer.
    for (const QString &word : BlockedWords) {
        if (lower.contains(word))
            return Problem::Blocked;
    }
    return Problem::None;
}

QString InvitationPrompt::message(Problem problem)
{
    switch (problem) {
    case Problem::Empty: return QCoreApplication::translate("InvitationPrompt", EmptyMessage);
    case Problem::Blocked: return QCoreApplication::translate("InvitationPrompt", BlockedMessage);
    case Problem::None: break;
    }
    // Reached only for None, which gives the empty string.
    return {};
}

} // namespace velloria
