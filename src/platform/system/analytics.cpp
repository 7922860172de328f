/*
 * Appends one compact JSON line per usage event to the log file, opening and closing the file for
 * each event so nothing stays open between calls; a missing folder is made first, and a file that
 * cannot be opened costs that event with a warning only.
 */
#include "analytics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace velloria {

Q_LOGGING_CATEGORY(lcAnalytics, "velloria.analytics")

LocalAnalytics::LocalAnalytics(QString logFile, bool enabled)
    : m_logFile(std::move(logFile)), m_enabled(enabled)
{
}

void LocalAnalytics::logEvent(const QString &name, const QVariantMap &parameters)
{
    // An event without a name is dropped as if recording were switched off.
    if (!m_enabled || name.isEmpty())
        return;
    QJsonObject line;
    line.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("event"), name);
    line.insert(QStringLiteral("parameters"), QJsonObject::fromVariantMap(parameters));

    QDir().mkpath(QFileInfo(m_logFile).absolutePath());
    QFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcAnalytics) << "Could not record a usage event in" << m_logFile << ":"
                               << file.errorString();
        return;
    }
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace velloria
