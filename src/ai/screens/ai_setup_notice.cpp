/*
 * Shows a one-time alert over a screen saying the AI service has no address yet. The alert offers
 * a button that opens the preferences screen modally and a cancel button. The strings are only
 * marked for translation here and are looked up when the alert is built. The once-only flag
 * belongs to this notice object, so a second presentOnce on it does nothing, whichever screen it
 * is given.
 */
#include "ai_setup_notice.h"

#include "platform/screens/screen.h"
#include "platform/screens/storyboard.h"
#include "platform/services/alert_presenter.h"

#include <QCoreApplication>

namespace velloria {

const char *const AiSetupNotice::Title =
    QT_TRANSLATE_NOOP("AiSetupNotice", "AI service not set up");
const char *const AiSetupNotice::Message = QT_TRANSLATE_NOOP(
    "AiSetupNotice", "Velloria has no address for its AI service yet. Set the gateway's address "
                     "in Preferences, then try again.");
const char *const AiSetupNotice::OpenPreferences =
    QT_TRANSLATE_NOOP("AiSetupNotice", "Open Preferences");
const char *const AiSetupNotice::NotNow = QT_TRANSLATE_NOOP("AiSetupNotice", "Not now");

namespace {

// QT_TRANSLATE_NOOP only marks the strings, so they are translated here at run time; the context
// must stay "AiSetupNotice" to match the marks.
QString tr(const char *text)
{
    return QCoreApplication::translate("AiSetupNotice", text);
}

} // namespace

void AiSetupNotice::presentOnce(Screen *screen)
{
    // A null screen leaves the flag unset, so a later call with a real screen still shows the
    // alert.
    if (m_presented || !screen)
        return;
    m_presented = true;
    // The action may run after the screen is destroyed; the QPointer is then null and the lambda
    // does nothing.
    const QPointer<Screen> over(screen);
    const auto showPreferences = [over] {
        if (over && over->storyboard())
            over->storyboard()->presentModally(QStringLiteral("PreferencesVC"), over);
    };
    m_alerts.present(screen, Alert{tr(Title), tr(Message),
                                   {AlertAction{tr(OpenPreferences), AlertAction::Style::Default,
                                                showPreferences},
                                    AlertAction{tr(NotNow), AlertAction::Style::Cancel, {}}}});
}

} // namespace velloria
