/*
 * Installs the app's and Qt's translators for the first listed language that has an app
 * translation, walking the list in order and stopping at English. Both translators are removed
 * first, so a later install replaces the earlier one, and the chosen locale becomes the QLocale
 * default.
 */
#include "ui_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace velloria {

UiTranslation::UiTranslation(QString appDirectory, QString qtDirectory)
    : m_appDirectory(std::move(appDirectory)),
      m_qtDirectory(qtDirectory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                          : std::move(qtDirectory))
{
}

QString UiTranslation::install(const QStringList &languages)
{
    QCoreApplication::removeTranslator(&m_app);
    QCoreApplication::removeTranslator(&m_qt);
    for (const QString &language : languages) {
        const QLocale locale(language);
        if (locale.language() == QLocale::English || locale.language() == QLocale::C) {
            if (locale.language() == QLocale::English) {
                QLocale::setDefault(locale);
                return {};
            }
            continue; // a name Qt does not know
        }
        // "de_AT" finds velloria_de_AT.qm or else velloria_de.qm.
        if (!m_app.load(QStringLiteral("velloria_") + language, m_appDirectory))
            continue;
        // Without Qt's own file the app's texts still change; only Qt's buttons stay English.
        if (m_qt.load(QStringLiteral("qtbase_") + language, m_qtDirectory))
            QCoreApplication::installTranslator(&m_qt);
        QCoreApplication::installTranslator(&m_app);
        QLocale::setDefault(locale);
        // Reports the language the loaded file names, falling back to the name asked for when the
        // file gives none.
        return m_app.language().isEmpty() ? language : m_app.language();
    }
    // An empty list leaves the default QLocale as it was; a non-empty list with nothing loadable
    // resets it to English, to match the untranslated texts.
    if (!languages.isEmpty())
        QLocale::setDefault(QLocale(QLocale::English));
    return {};
}

} // namespace velloria
