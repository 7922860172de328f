/*
 * Walks inward from both ends past spaces and tabs only; an all-blank text gives an empty string.
 */
#include "blank_trimming.h"

namespace velloria {

QString BlankTrimming::trimmed(const QString &text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace velloria
