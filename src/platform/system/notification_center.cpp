#include "notification_center.h"

#include "platform/system/user_defaults.h"

#include <QPointer>

namespace velloria {

NotificationCenter::NotificationCenter(UserDefaults &defaults, AuthorizationPrompt *prompt,
                                       QObject *parent)
    : QObject(parent), m_defaults(defaults), m_prompt(prompt)
{
}

NotificationCenter::AuthorizationStatus NotificationCenter::authorizationStatus() const
{
    if (!m_defaults.contains(AuthorizationKey))
        return AuthorizationStatus::NotDetermined;
    return m_defaults.boolValue(AuthorizationKey) ? AuthorizationStatus::Authorized
                                                  : AuthorizationStatus::Denied;
}

void NotificationCenter::requestAuthorization(AuthorizationOptions options, Completion completion)
{
    // The person answers one question for reminders as a whole; the options only matter to
    // platforms that grant them separately.
    Q_UNUSED(options);
    m_waiting.append(std::move(completion));

    const AuthorizationStatus status = authorizationStatus();
    if (status != AuthorizationStatus::NotDetermined) {
        QMetaObject::invokeMethod(
            this, [this, status] { finish(status == AuthorizationStatus::Authorized, std::nullopt); },
            Qt::QueuedConnection);
        return;
    }
    if (m_waiting.size() > 1)
        return; // the question is already on screen; its answer completes every waiting request
    if (!m_prompt) {
        QMetaObject::invokeMethod(
            this,
            [this] { finish(false, Error{tr("There is no way to ask for permission to remind.")}); },
            Qt::QueuedConnection);
        return;
    }
    QPointer<NotificationCenter> self(this);
    m_prompt->ask([self](bool allowed) {
        if (!self)
            return;
        self->m_defaults.setValue(AuthorizationKey, allowed);
        QMetaObject::invokeMethod(
            self, [self, allowed] { self->finish(allowed, std::nullopt); }, Qt::QueuedConnection);
    });
}

void NotificationCenter::finish(bool granted, const std::optional<Error> &error)
{
    const QList<Completion> waiting = std::exchange(m_waiting, {});
    for (const Completion &completion : waiting)
        completion(granted, error);
}

} // namespace velloria
