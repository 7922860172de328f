#pragma once

#include "platform/system/analytics.h"

#include <QStringList>

namespace velloria::test {

// Keeps the names of the usage events logged, in order.
class RecordingAnalytics : public Analytics {
public:
    void logEvent(const QString &name, const QVariantMap & = {}) override { m_events.append(name); }
    const QStringList &events() const { return m_events; }

private:
    QStringList m_events;
};

} // namespace velloria::test
