#pragma once

#include "countdown/screens/add_countdown.h"
#include "countdown/screens/home_vc.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/notification_center.h"
#include "platform/system/user_defaults.h"

#include "countdown_fixture.h"
#include "recording_alert_presenter.h"
#include "wait.h"

namespace velloria::test {

// The countdown list in a window, with AddCountdown registered as the app registers it, over
// the real store in a temporary folder and a clock the test moves.
class CountdownScreensFixture {
public:
    CountdownScreensFixture()
        : defaults(store.dataDir() + QStringLiteral("/defaults.ini")),
          center(defaults, nullptr),
          board(QStringLiteral("Main"))
    {
        center.setReminderDelivery(store.dataDir(), &clock, nullptr);
        const auto context = [this] { return store.context(); };
        board.registerScreen(QStringLiteral("HomeVC"), [this, context] { return new HomeVC(context, clock); });
        board.registerScreen(QStringLiteral("AddCountdown"), [this, context] {
            return new AddCountdown(context, &center, alerts, clock);
        });
    }

    HomeVC *showList()
    {
        home = qobject_cast<HomeVC *>(board.instantiate(QStringLiteral("HomeVC")));
        window.resize(430, 900);
        window.setRootScreen(home);
        window.makeKeyAndVisible();
        drainEvents();
        return home;
    }

    // The add/edit screen the list presented, once it is on screen.
    AddCountdown *presented() const
    {
        return home ? qobject_cast<AddCountdown *>(home->presentedScreen()) : nullptr;
    }

    QList<NotificationRequest> pending() const
    {
        const auto requests = center.pendingRequests();
        return requests ? requests.value() : QList<NotificationRequest>();
    }

    FakeClock clock;
    CountdownStoreFixture store;
    UserDefaults defaults;
    NotificationCenter center;
    RecordingAlertPresenter alerts;
    Storyboard board;
    Window window;
    HomeVC *home = nullptr;
};

} // namespace velloria::test
