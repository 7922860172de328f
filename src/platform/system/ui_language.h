#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace velloria {

// The languages a person asked the desktop for, in the order gettext reads them: the colon list in
// LANGUAGE first, then the one locale of LC_ALL, LC_MESSAGES or LANG (the first that is set).
// LANGUAGE counts only while that locale is not "C" or "POSIX", as in gettext, so a program started
// with LC_ALL=C speaks English whatever LANGUAGE says. Each entry is a locale name without its
// codeset or modifier ("de_DE.UTF-8@euro" gives "de_DE"); an empty list means the source texts.
class UiLanguage {
public:
    static QStringList preferred(const QProcessEnvironment &environment);
};

} // namespace velloria
