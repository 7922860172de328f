#pragma once

#include "platform/system/notification_request.h"
#include "platform/system/result.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace velloria {

class Clock;
class DesktopNotifier;
class PendingReminders;
class UserDefaults;

// Asks the person whether Velloria may show reminders; the app shows a non-modal question,
// tests answer it themselves.
class AuthorizationPrompt {
public:
    virtual ~AuthorizationPrompt() = default;
    virtual void ask(std::function<void(bool allowed)> answer) = 0;
};

// Local notifications: permission to show them (asked once, remembered in the user defaults,
// every later request answered from there), and reminders for a calendar day. Reminders are kept
// in the app's data folder until 00:00 local time of their day, then shown on the desktop once;
// one whose day has begun before it is added, or ends before it could be shown, is never shown.
// Without permission they are accepted and dropped on their day unseen. Completions always run on
// a later turn of the event loop, never inside the request.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    enum AuthorizationOption { Badge = 0x1, Sound = 0x2, Alert = 0x4 };
    Q_DECLARE_FLAGS(AuthorizationOptions, AuthorizationOption)
    enum class AuthorizationStatus { NotDetermined, Authorized, Denied };
    using Completion = std::function<void(bool granted, const std::optional<Error> &error)>;
    using AddCompletion = std::function<void(const std::optional<Error> &error)>;
    // Called once every reminder taken in one pass has been handed to the desktop (or failed).
    using DeliveryDone = std::function<void(int shown)>;

    // How often the running app looks whether the clock jumped (a wake from sleep, a clock or
    // time zone change) or another process changed the reminders, and retries failed ones.
    static constexpr int WatchIntervalMs = 60 * 1000;

    static inline const QString AuthorizationKey = QStringLiteral("notificationsAuthorized");

    NotificationCenter(UserDefaults &defaults, AuthorizationPrompt *prompt, QObject *parent = nullptr);
    ~NotificationCenter() override;

    // Who asks the person; without one, requests that need an answer are denied (not remembered).
    void setPrompt(AuthorizationPrompt *prompt) { m_prompt = prompt; }

    void requestAuthorization(AuthorizationOptions options, Completion completion);
    AuthorizationStatus authorizationStatus() const;

    // Where reminders are kept (the app's data folder), the clock that says when their day has
    // come, and who shows them; all three must outlive the center. Needed before add().
    void setReminderDelivery(const QString &folder, const Clock *clock, DesktopNotifier *notifier);

    // Stores the request in place of any pending one with the same identifier.
    void add(const NotificationRequest &request, AddCompletion completion);
    Result<QList<NotificationRequest>> pendingRequests() const;

    // One pass: shows every reminder whose day is today and drops those whose day is over.
    void deliverDue(DeliveryDone done = {});
    // The running app: a pass now, then one at every reminder's 00:00, re-armed whenever the
    // clock or the time zone changes, the machine wakes, or the reminders file changes.
    void startDelivering();
    // The time the running app next makes a pass; invalid when it is not delivering or nothing
    // is pending.
    QDateTime nextPassTime() const { return m_nextPass; }

public slots:
    // The clock, the time zone or the machine's sleep changed: deliver what is due and re-arm.
    void timeChanged();

private:
    void finish(bool granted, const std::optional<Error> &error);
    void arm();
    void watch();
    void restore(const NotificationRequest &request);
    Q_SLOT void prepareForSleep(bool sleeping);

    UserDefaults &m_defaults;
    AuthorizationPrompt *m_prompt;
    QList<Completion> m_waiting;

    std::unique_ptr<PendingReminders> m_pending;
    const Clock *m_clock = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    QTimer *m_passTimer = nullptr;
    QDateTime m_nextPass;
    // What the watch compares against: wall time and elapsed time at the last look, the zone,
    // and the reminders file's last change.
    QElapsedTimer m_sinceLook;
    QDateTime m_lastLook;
    QByteArray m_zoneId;
    QDateTime m_fileChanged;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationCenter::AuthorizationOptions)

} // namespace velloria
