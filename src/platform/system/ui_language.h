#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace velloria {

// The languages a person asked the desktop for, in the order gettext reads them: the colon list in
// LANGUAGE first, then the one locale of LC_ALL, LC_MESSAGES or LANG (the first that is set).
// A locale of exactly "C" or "POSIX" silences LANGUAGE, as in gettext, so a program started with
// LC_ALL=C speaks English whatever LANGUAGE says. Unlike gettext, a system left at its "C.UTF-8"
// default or with no locale at all still follows LANGUAGE: nobody chose English there, and
// LANGUAGE=de is how a person asks for German on such a system. Each entry is a locale name
// without its codeset or modifier ("de_DE.UTF-8@euro" gives "de_DE"); an empty list means the
// source texts.
class UiLanguage {
public:
    static QStringList preferred(const QProcessEnvironment &environment);
};

} // namespace velloria
