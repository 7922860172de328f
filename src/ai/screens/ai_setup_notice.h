#pragma once

#include <QPointer>

namespace velloria {

class AlertPresenter;
class Screen;

// Tells the person, once per screen, that the AI service has no address to send to, and offers
// Preferences, where the gateway's address and the service key are set. The AI screens show it
// instead of doing nothing when they have no address.
class AiSetupNotice {
public:
    static const char *const Title;
    static const char *const Message;
    static const char *const OpenPreferences;
    static const char *const NotNow;

    explicit AiSetupNotice(AlertPresenter &alerts) : m_alerts(alerts) {}

    // Presents the alert over `screen` the first time only; "Open Preferences" presents the
    // storyboard's "PreferencesVC" from it.
    void presentOnce(Screen *screen);

private:
    AlertPresenter &m_alerts;
    bool m_presented = false;
};

} // namespace velloria
