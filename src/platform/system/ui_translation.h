#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace velloria {

// The app's own translation and Qt's (its dialog buttons) for the first of the person's languages
// that the app speaks, installed on the running application. English is the source language: an
// English entry, or none the app speaks, leaves the texts as written. The chosen language also
// becomes the default QLocale, so days and months written out in words follow the texts.
// Installing twice replaces the earlier choice; the translators leave the application with this.
class UiTranslation {
public:
    static inline const QString AppDirectory = QStringLiteral(":/i18n");

    explicit UiTranslation(QString appDirectory = AppDirectory, QString qtDirectory = {});

    // The language installed ("de"), or an empty string for the English source texts.
    QString install(const QStringList &languages);

private:
    QString m_appDirectory;
    QString m_qtDirectory;
    QTranslator m_app;
    QTranslator m_qt;
};

} // namespace velloria
