#pragma once

#include <QString>
#include <QVariantMap>

namespace velloria {

// Usage events ("Generate_Btn", "Save_Btn", …). Behind an interface so tests record them; the app
// uses LocalAnalytics, which keeps them on this machine.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const QString &name, const QVariantMap &parameters = {}) = 0;
};

// Appends each event as one JSON line (time, event, parameters) to a log file in the app data
// folder; nothing leaves the machine. When switched off in the settings it records nothing.
class LocalAnalytics final : public Analytics {
public:
    LocalAnalytics(QString logFile, bool enabled);

    void logEvent(const QString &name, const QVariantMap &parameters = {}) override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    QString logFile() const { return m_logFile; }

private:
    QString m_logFile;
    bool m_enabled;
};

} // namespace velloria
