#pragma once

#include <QString>

namespace velloria {

// The wording rules for a description of an invitation picture, shared by the generator screen and
// the command line: blanks and line breaks at both ends are dropped, an empty description is
// refused, and so is one that contains a blocked word anywhere once lower-cased ("Essex" too).
class InvitationPrompt {
public:
    enum class Problem { None, Empty, Blocked };

    static const char *const EmptyMessage;
    static const char *const BlockedMessage;

    static QString trimmed(const QString &text);
    // Of the trimmed text.
    static Problem check(const QString &text);
    // The sentence the person is shown for a problem; empty for none.
    static QString message(Problem problem);
};

} // namespace velloria
