#include "notification_center.h"

#include "platform/system/clock.h"
#include "platform/system/desktop_notifier.h"
#include "platform/system/pending_reminders.h"
#include "platform/system/user_defaults.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace velloria {

Q_LOGGING_CATEGORY(lcNotifications, "velloria.notifications")

namespace {

// A clock that moved this much further (or less) than the time that passed was set or slept.
constexpr qint64 ClockJumpMs = 5000;

} // namespace

NotificationCenter::NotificationCenter(UserDefaults &defaults, AuthorizationPrompt *prompt,
                                       QObject *parent)
    : QObject(parent), m_defaults(defaults), m_prompt(prompt)
{
}

NotificationCenter::~NotificationCenter() = default;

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

void NotificationCenter::setReminderDelivery(const QString &folder, const Clock *clock,
                                             DesktopNotifier *notifier)
{
    m_pending = std::make_unique<PendingReminders>(folder);
    m_clock = clock;
    m_notifier = notifier;
}

void NotificationCenter::add(const NotificationRequest &request, AddCompletion completion)
{
    std::optional<Error> error;
    if (!m_pending || !m_clock) {
        error = Error{tr("Reminders cannot be kept: there is no place to keep them.")};
    } else if (request.identifier.isEmpty() || !request.day.isValid()) {
        error = Error{tr("A reminder needs an identifier and a valid day.")};
    } else {
        // A day that has already begun never comes again, so such a request only takes the
        // place of an earlier one and is not kept.
        const bool willFire = request.day > m_clock->now().date();
        error = m_pending->modify([&request, willFire](QList<NotificationRequest> &requests) {
            const qsizetype removed = requests.removeIf(
                [&request](const NotificationRequest &r) { return r.identifier == request.identifier; });
            if (willFire)
                requests.append(request);
            return willFire || removed > 0;
        });
    }
    if (!error)
        arm();
    QMetaObject::invokeMethod(
        this, [completion = std::move(completion), error] { if (completion) completion(error); },
        Qt::QueuedConnection);
}

Result<QList<NotificationRequest>> NotificationCenter::pendingRequests() const
{
    if (!m_pending)
        return QList<NotificationRequest>();
    return m_pending->read();
}

void NotificationCenter::deliverDue(DeliveryDone done)
{
    QList<NotificationRequest> taken;
    if (m_pending && m_clock) {
        const QDate today = m_clock->now().date();
        const std::optional<Error> error
            = m_pending->modify([&taken, today](QList<NotificationRequest> &requests) {
                  const qsizetype before = requests.size();
                  requests.removeIf([&taken, today](const NotificationRequest &r) {
                      if (r.day == today)
                          taken.append(r);
                      return r.day <= today;
                  });
                  return requests.size() != before;
              });
        if (error) {
            qCWarning(lcNotifications).noquote() << error->message;
            taken.clear();
        }
    }
    const bool allowed = authorizationStatus() == AuthorizationStatus::Authorized;
    if (!allowed && !taken.isEmpty())
        qCInfo(lcNotifications).noquote()
            << QStringLiteral("%1 reminder(s) not shown: notifications are not allowed")
                   .arg(taken.size());
    if (!allowed || !m_notifier || taken.isEmpty()) {
        if (done)
            QMetaObject::invokeMethod(this, [done] { done(0); }, Qt::QueuedConnection);
        return;
    }
    // The reminders left the file before they are shown: a crash in between loses one rather
    // than showing it twice. One the desktop refused goes back for a later try the same day.
    struct Pass {
        int waiting;
        int shown = 0;
        DeliveryDone done;
    };
    auto pass = std::make_shared<Pass>(Pass{int(taken.size()), 0, std::move(done)});
    QPointer<NotificationCenter> self(this);
    for (const NotificationRequest &request : std::as_const(taken)) {
        m_notifier->notify(request.title, request.body,
                           [self, request, pass](const std::optional<Error> &error) {
                               if (self && error) {
                                   qCWarning(lcNotifications).noquote()
                                       << QStringLiteral("The reminder \"%1\" could not be shown: %2")
                                              .arg(request.title, error->message);
                                   self->restore(request);
                               } else if (self) {
                                   ++pass->shown;
                               }
                               if (--pass->waiting == 0 && pass->done)
                                   pass->done(pass->shown);
                           });
    }
}

void NotificationCenter::restore(const NotificationRequest &request)
{
    if (!m_pending || !m_clock || request.day != m_clock->now().date())
        return;
    const std::optional<Error> error
        = m_pending->modify([&request](QList<NotificationRequest> &requests) {
              const bool replaced = std::any_of(
                  requests.cbegin(), requests.cend(),
                  [&request](const NotificationRequest &r) { return r.identifier == request.identifier; });
              if (!replaced)
                  requests.append(request);
              return !replaced;
          });
    if (error)
        qCWarning(lcNotifications).noquote() << error->message;
}

void NotificationCenter::startDelivering()
{
    if (!m_passTimer) {
        m_passTimer = new QTimer(this);
        m_passTimer->setSingleShot(true);
        m_passTimer->setTimerType(Qt::PreciseTimer);
        connect(m_passTimer, &QTimer::timeout, this, &NotificationCenter::timeChanged);
        auto *watchTimer = new QTimer(this);
        watchTimer->setInterval(WatchIntervalMs);
        connect(watchTimer, &QTimer::timeout, this, &NotificationCenter::watch);
        watchTimer->start();
        // The desktop says when the machine wakes; without a system bus the watch finds out.
        QDBusConnection::systemBus().connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
            this, SLOT(prepareForSleep(bool)));
    }
    timeChanged();
}

void NotificationCenter::prepareForSleep(bool sleeping)
{
    if (!sleeping)
        timeChanged();
}

void NotificationCenter::timeChanged()
{
    deliverDue();
    arm();
}

void NotificationCenter::watch()
{
    if (!m_clock)
        return;
    const QDateTime now = m_clock->now();
    const qint64 drift = m_lastLook.isValid() ? m_lastLook.msecsTo(now) - m_sinceLook.elapsed() : 0;
    const QDateTime fileChanged
        = m_pending ? QFileInfo(m_pending->filePath()).lastModified() : QDateTime();
    const bool changed = qAbs(drift) > ClockJumpMs || QTimeZone::systemTimeZoneId() != m_zoneId
        || fileChanged != m_fileChanged;
    // Reminders that the desktop refused wait in the file for this look.
    const bool retry = m_nextPass.isValid() && m_nextPass <= now;
    if (changed || retry) {
        timeChanged();
        return;
    }
    m_lastLook = now;
    m_sinceLook.restart();
}

void NotificationCenter::arm()
{
    if (!m_passTimer || !m_clock)
        return;
    const QDateTime now = m_clock->now();
    m_lastLook = now;
    m_sinceLook.restart();
    m_zoneId = QTimeZone::systemTimeZoneId();
    m_fileChanged = m_pending ? QFileInfo(m_pending->filePath()).lastModified() : QDateTime();

    m_nextPass = QDateTime();
    const Result<QList<NotificationRequest>> pending = pendingRequests();
    if (!pending) {
        // The file could not be read just now (it is locked, or the disk failed): what it holds
        // may be due, so the next look makes the pass again.
        m_nextPass = now;
    } else {
        for (const NotificationRequest &request : pending.value()) {
            // Where 00:00 does not exist (a daylight-saving change at midnight) the day starts at
            // the first moment it has.
            const QDateTime due = request.day.startOfDay();
            if (!m_nextPass.isValid() || due < m_nextPass)
                m_nextPass = due;
        }
    }
    if (!m_nextPass.isValid()) {
        m_passTimer->stop();
        return;
    }
    // A reminder due already (one the desktop refused) waits for the watch; a far one is
    // re-armed at the next look, since timers cannot wait for weeks.
    const qint64 wait = now.msecsTo(m_nextPass);
    if (wait <= 0) {
        m_passTimer->stop();
        return;
    }
    m_passTimer->start(int(std::min<qint64>(wait, WatchIntervalMs * 60)));
}

} // namespace velloria
