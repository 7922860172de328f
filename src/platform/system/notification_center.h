#pragma once

#include "platform/system/result.h"

#include <QObject>

#include <functional>
#include <optional>

namespace velloria {

class UserDefaults;

// Asks the person whether Velloria may show reminders; the app shows a non-modal question,
// tests answer it themselves.
class AuthorizationPrompt {
public:
    virtual ~AuthorizationPrompt() = default;
    virtual void ask(std::function<void(bool allowed)> answer) = 0;
};

// Local notifications: permission to show them (asked once, remembered in the user defaults,
// every later request answered from there). Completions always run on a later turn of the
// event loop, never inside the request.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    enum AuthorizationOption { Badge = 0x1, Sound = 0x2, Alert = 0x4 };
    Q_DECLARE_FLAGS(AuthorizationOptions, AuthorizationOption)
    enum class AuthorizationStatus { NotDetermined, Authorized, Denied };
    using Completion = std::function<void(bool granted, const std::optional<Error> &error)>;

    static inline const QString AuthorizationKey = QStringLiteral("notificationsAuthorized");

    NotificationCenter(UserDefaults &defaults, AuthorizationPrompt *prompt, QObject *parent = nullptr);

    // Who asks the person; without one, requests that need an answer are denied (not remembered).
    void setPrompt(AuthorizationPrompt *prompt) { m_prompt = prompt; }

    void requestAuthorization(AuthorizationOptions options, Completion completion);
    AuthorizationStatus authorizationStatus() const;

private:
    void finish(bool granted, const std::optional<Error> &error);

    UserDefaults &m_defaults;
    AuthorizationPrompt *m_prompt;
    QList<Completion> m_waiting;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationCenter::AuthorizationOptions)

} // namespace velloria
