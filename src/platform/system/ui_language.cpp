/*
 * Finds the person's interface languages in a process environment. The first set of LC_ALL,
 * LC_MESSAGES and LANG decides whether LANGUAGE counts at all; LANGUAGE's entries are then cut to
 * bare locale names, and that locale is the fallback when they give none.
 */
#include "ui_language.h"

namespace velloria {

namespace {

// "ll_CC.codeset@modifier" without the codeset and the modifier.
QString localeName(QString value)
{
    const qsizetype modifier = value.indexOf(u'@');
    if (modifier >= 0)
        value.truncate(modifier);
    const qsizetype codeset = value.indexOf(u'.');
    if (codeset >= 0)
        value.truncate(codeset);
    return value.trimmed();
}

bool isSourceLocale(const QString &name)
{
    // An empty name comes from "de::fr", or from an unset LANGUAGE, whose split gives one empty
    // string.
    return name.isEmpty() || name == u"C" || name == u"POSIX";
}

} // namespace

QStringList UiLanguage::preferred(const QProcessEnvironment &environment)
{
    QString locale;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = environment.value(QString::fromLatin1(variable));
        if (!locale.isEmpty())
            break;
    }
    // Only an exact "C" or "POSIX" silences LANGUAGE. "C.UTF-8" passes here and is dropped only as
    // a fallback below, after localeName turns it into "C".
    if (locale == u"C" || locale == u"POSIX")
        return {};
    const QString messages = localeName(locale);

    QStringList languages;
    const QStringList listed = environment.value(QStringLiteral("LANGUAGE")).split(u':');
    for (const QString &entry : listed) {
        const QString name = localeName(entry);
        if (!isSourceLocale(name) && !languages.contains(name))
            languages.append(name);
    }
    if (languages.isEmpty() && !isSourceLocale(messages))
        languages.append(messages);
    return languages;
}

} // namespace velloria
