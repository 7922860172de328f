#pragma once

#include "app/app_services.h"
#include "app/screens/app_delegate.h"
#include "app/screens/tabbar_vc.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/window.h"
#include "platform/system/crash_reporter.h"
#include "platform/system/notification_center.h"
#include "platform/system/user_defaults.h"

#include "temp_home.h"

#include <QStringList>

#include <memory>

namespace velloria::test {

// The app started as a person starts it, in a temporary home, with notifications already allowed
// so that no question waits for an answer. The app goes before its home, and the crash reporter it
// installed goes with it.
struct LaunchedApp {
    LaunchedApp()
    {
        services.userDefaults().setValue(NotificationCenter::AuthorizationKey, true);
        delegate = std::make_unique<AppDelegate>(services);
        launched = delegate->didFinishLaunching();
    }
    ~LaunchedApp()
    {
        delegate.reset();
        CrashReporter::uninstall();
    }
    LaunchedApp(const LaunchedApp &) = delete;
    LaunchedApp &operator=(const LaunchedApp &) = delete;

    TabbarVC *tabbar() const { return qobject_cast<TabbarVC *>(delegate->window()->rootScreen()); }
    QStringList tabTitles() const
    {
        QStringList titles;
        if (TabbarVC *tabs = tabbar()) {
            for (Screen *tab : tabs->screens())
                titles.append(tab->tabItemTitle());
        }
        return titles;
    }
    // The navigation controller of the chosen tab.
    NavigationController *selectedNavigation() const
    {
        TabbarVC *tabs = tabbar();
        return tabs ? qobject_cast<NavigationController *>(tabs->selectedScreen()) : nullptr;
    }

    TempHome home;
    AppServices services{home.paths(), AppSettings(home.file(QStringLiteral("settings.ini")))};
    std::unique_ptr<AppDelegate> delegate;
    bool launched = false;
};

} // namespace velloria::test
