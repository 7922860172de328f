/*
 * Drives AppDelegate through a launch against a fresh temporary home and checks what the launch
 * shows, what it defers and what it writes. Each test builds AppServices from the home's paths and
 * a settings file inside it, stores or omits the notification answer, calls didFinishLaunching,
 * then inspects the window, the tab bar, the store file, captured log lines or a loopback server.
 * Whether the store file exists is the probe for whether the persistent container has been opened.
 * Effects that come later, such as the authorization question, the remote fetch and the reminder
 * launchers, are awaited with waitUntil instead of being checked at once.
 */
#include "ai/remote_config_manager.h"
#include "app/app_services.h"
#include "app/screens/app_delegate.h"
#include "app/screens/tabbar_vc.h"
#include "platform/screens/window.h"
#include "platform/store/managed_object_context.h"
#include "platform/store/persistent_container.h"
#include "platform/system/crash_reporter.h"
#include "platform/system/notification_center.h"
#include "platform/system/reminder_launchers.h"
#include "platform/screens/storyboard.h"
#include "platform/system/user_defaults.h"
#include "settings/screens/preferences_vc.h"

#include "loopback_server.h"
#include "message_capture.h"
#include "temp_home.h"
#include "wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QShortcut>

#include <httplib.h>

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

class AppDelegateTest : public ::testing::Test {
protected:
    // Settings are read from settings.ini in the temporary home, the same file the remote-config
    // test passes to its own AppServices.
    AppDelegateTest()
        : services(home.paths(), AppSettings(home.file(QStringLiteral("settings.ini"))))
    {
    }
    // Runs after every test, so no test leaves a crash reporter installed for the next one.
    ~AppDelegateTest() override { CrashReporter::uninstall(); }

    // The tests check whether this file exists to tell if the container was opened, and the
    // damaged-store test writes over it before launching.
    QString storeFile() const { return home.paths().appDataDir() + QStringLiteral("/Model.sqlite"); }
    // With an answer stored, the launch prints the matching line and shows no question box.
    // Without one, the box appears after launch, as the question test shows.
    void rememberAuthorization(bool allowed)
    {
        services.userDefaults().setValue(NotificationCenter::AuthorizationKey, allowed);
    }

    // Declared before services because members are built in declaration order, and the constructor
    // reads home's paths and settings file.
    test::TempHome home;
    AppServices services;
};

// Returns the first visible message box named authorizationQuestion among the top-level widgets,
// or nullptr if none is up. A hidden or differently named box does not count.
QMessageBox *authorizationQuestion()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (auto *box = qobject_cast<QMessageBox *>(widget);
            box && box->objectName() == u"authorizationQuestion" && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

TEST_F(AppDelegateTest, LaunchShowsTheTabBarInAWindowTitledVelloriaWithoutOpeningTheStore)
{
    rememberAuthorization(true);
    AppDelegate delegate(services);
    EXPECT_TRUE(delegate.didFinishLaunching());

    ASSERT_NE(delegate.window(), nullptr);
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(delegate.window()->windowTitle(), u"Velloria");
    // The root screen must itself be the tab bar controller, otherwise the cast yields nullptr and
    // the test stops here.
    auto *tabbar = qobject_cast<TabbarVC *>(delegate.window()->rootScreen());
    ASSERT_NE(tabbar, nullptr);
    EXPECT_GE(tabbar->screens().size(), 1);
    EXPECT_TRUE(services.isConfigured());
    EXPECT_FALSE(QFile::exists(storeFile())) << "the store opens on first use, never at launch";
}

TEST_F(AppDelegateTest, OnlyTheFirstTabIsBuiltBeforeItIsShownAndEachOtherWhenFirstChosen)
{
    rememberAuthorization(true);
    AppDelegate delegate(services);
    delegate.didFinishLaunching();
    auto *tabbar = qobject_cast<TabbarVC *>(delegate.window()->rootScreen());
    ASSERT_NE(tabbar, nullptr);
    ASSERT_EQ(tabbar->count(), 5);
    // Right after launch only the selected first tab, Templates, has been built, even though the
    // bar already knows all five titles.
    EXPECT_EQ(tabbar->builtScreens().size(), 1);
    EXPECT_EQ(tabbar->builtScreens().at(0)->tabItemTitle(), u"Templates");
    // The tab bar names every tab all the same.
    const QStringList titles{u"Templates"_s, u"Writer"_s, u"Create"_s, u"Countdowns"_s, u"Settings"_s};
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(tabbar->tabTitle(i), titles[i]);

    // Selecting index 3 builds Countdowns, which makes it the second built screen, and shows it.
    tabbar->setSelectedIndex(3);
    ASSERT_EQ(tabbar->builtScreens().size(), 2);
    Screen *countdowns = tabbar->selectedScreen();
    ASSERT_NE(countdowns, nullptr);
    EXPECT_EQ(countdowns->tabItemTitle(), u"Countdowns");
    EXPECT_TRUE(countdowns->isOnScreen());
    EXPECT_TRUE(countdowns->isVisible());
    // Switching away and back must reuse the screen already built, so the same pointer comes back.
    tabbar->setSelectedIndex(0);
    tabbar->setSelectedIndex(3);
    EXPECT_EQ(tabbar->selectedScreen(), countdowns) << "a tab is built once";
    EXPECT_EQ(tabbar->screens().size(), 5);
}

TEST_F(AppDelegateTest, AnyUrlIsAcceptedAndChangesNothing)
{
    rememberAuthorization(true);
    AppDelegate delegate(services);
    delegate.didFinishLaunching();
    Screen *root = delegate.window()->rootScreen();

    const char *urls[] = {"velloria:", "velloria://open?template=Birthday&n=3",
                          "https://example.org/path#frag", "file:///etc/passwd",
                          "mailto:someone@example.org", "x-unknown:%00%ff", "velloria://host/../.."};
    // Every URL must be accepted, whatever its scheme or form. The later checks show that none of
    // them replaced the root, opened the store or presented a screen.
    for (const char *text : urls)
        EXPECT_TRUE(delegate.openUrl(QUrl(QString::fromLatin1(text)))) << text;
    EXPECT_TRUE(delegate.openUrl(QUrl()));
    // Lets any queued reaction to the URLs run before the checks.
    test::drainEvents();

    EXPECT_EQ(delegate.window()->rootScreen(), root);
    EXPECT_FALSE(QFile::exists(storeFile()));
    EXPECT_EQ(root->presentedScreen(), nullptr);
}

TEST_F(AppDelegateTest, ContextFirstCreatesTheContainerOnceAndReturnsItsViewContext)
{
    AppDelegate delegate(services);
    // No launch happens in this test, so this first call to context() is what creates the
    // container and the store file.
    ManagedObjectContext *context = delegate.context();
    ASSERT_NE(context, nullptr);
    PersistentContainer *container = &delegate.persistentContainer();
    EXPECT_EQ(context, container->viewContext());
    // Repeated calls must hand back the same container and the same context.
    EXPECT_EQ(&delegate.persistentContainer(), container);
    EXPECT_EQ(delegate.context(), context);
    EXPECT_TRUE(delegate.isStoreAvailable());
    EXPECT_TRUE(QFile::exists(storeFile()));
}

TEST_F(AppDelegateTest, AStoreThatCannotBeOpenedIsReportedLeftAloneAndTheAppGoesOn)
{
    QDir().mkpath(home.paths().appDataDir());
    // Kept so the end of the test can prove the file was left byte for byte as it was.
    const QByteArray damaged("this is not a database, but it is somebody's file\n");
    {
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    rememberAuthorization(true);
    AppDelegate delegate(services);
    delegate.didFinishLaunching();
    // The capture starts after launch, so it sees the messages from opening the store, not from
    // the launch itself.
    test::MessageCapture capture;
    ManagedObjectContext *context = delegate.context();

    // The failure is logged as a critical message whose file and line fields, and whose text, both
    // carry the AppDelegate location, with the description before the details.
    const test::MessageCapture::Line *line = capture.find(QStringLiteral("Unresolved error "));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->type, QtCriticalMsg);
    EXPECT_EQ(line->file, u"Velloria/AppDelegate");
    EXPECT_EQ(line->line, 37);
    EXPECT_TRUE(line->message.contains(QStringLiteral("Velloria/AppDelegate:37")));
    EXPECT_TRUE(line->message.contains(QStringLiteral(", {"))) << "description, then details";
    EXPECT_FALSE(delegate.isStoreAvailable());

    ASSERT_NE(context, nullptr);
    // With no usable store a fetch fails, yet insert still yields a record and save still returns
    // a value, and the window stays up.
    EXPECT_FALSE(context->fetch(FetchRequest{QStringLiteral("MyEntity"), std::nullopt}).ok());
    ManagedObject *record = context->insert(QStringLiteral("MyEntity"));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(context->save().has_value());
    EXPECT_TRUE(delegate.window()->isVisible());

    QFile file(storeFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

TEST_F(AppDelegateTest, AKnownAnswerStillPrintsItsLine)
{
    // Each pass gets a fresh capture and delegate, so the expected line must appear exactly once
    // per launch.
    for (const bool allowed : {true, false}) {
        rememberAuthorization(allowed);
        test::MessageCapture capture;
        AppDelegate delegate(services);
        delegate.didFinishLaunching();
        const QString expected = allowed ? QStringLiteral("Authorization granted for notifications")
                                         : QStringLiteral("Authorization denied for notifications");
        EXPECT_TRUE(test::waitUntil([&] { return capture.count(expected) == 1; })) << allowed;
        EXPECT_EQ(authorizationQuestion(), nullptr);
    }
}

TEST_F(AppDelegateTest, TheQuestionComesAfterTheWindowIsUpAndItsAnswerIsRemembered)
{
    test::MessageCapture capture;
    AppDelegate delegate(services);
    delegate.didFinishLaunching();
    // The check runs as soon as didFinishLaunching returns, so the question box must not be up
    // yet.
    EXPECT_EQ(authorizationQuestion(), nullptr) << "launch does not wait for the question";

    ASSERT_TRUE(test::waitUntil([] { return authorizationQuestion() != nullptr; }));
    QMessageBox *box = authorizationQuestion();
    // The box must not block the window, and its title must differ from the main window's title,
    // which is the app's name.
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_NE(box->windowTitle(), u"Velloria");
    EXPECT_EQ(box->text(), u"Allow Velloria to remind you of your events?");

    QAbstractButton *dontAllow = nullptr;
    const QList<QAbstractButton *> buttons = box->buttons();
    // The reject button is picked by role, not by text. If several buttons had that role, the last
    // one would win.
    for (QAbstractButton *button : buttons) {
        if (box->buttonRole(button) == QMessageBox::RejectRole)
            dontAllow = button;
    }
    ASSERT_NE(dontAllow, nullptr);
    dontAllow->click();

    EXPECT_TRUE(test::waitUntil(
        [&] { return capture.count(QStringLiteral("Authorization denied for notifications")) == 1; }));
    EXPECT_EQ(services.notificationCenter().authorizationStatus(),
              NotificationCenter::AuthorizationStatus::Denied);
}

TEST_F(AppDelegateTest, LaunchFetchesTheRemoteSettingsOnceTheWindowHasPainted)
{
    test::LoopbackServer server;
    server.get("/config", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"chatApi": "https://gw.example.org/text", "max_tokens": "900"})",
                        "application/json");
    });
    ASSERT_TRUE(server.start());
    // The URL has to be taken when AppServices is built, because it is removed from the
    // environment again before the launch.
    qputenv("VELLORIA_CONFIG_URL", server.url(QStringLiteral("/config")).toEncoded());
    AppServices configured(home.paths(), AppSettings(home.file(QStringLiteral("settings.ini"))));
    qunsetenv("VELLORIA_CONFIG_URL");
    configured.userDefaults().setValue(NotificationCenter::AuthorizationKey, true);

    AppDelegate delegate(configured);
    delegate.didFinishLaunching();
    // No request may reach the server while didFinishLaunching is still running.
    EXPECT_EQ(server.hits(), 0) << "fetched inside the launch, before the first frame";
    ASSERT_TRUE(test::waitUntil([&] { return server.hits() == 1; }));
    // max_tokens arrives in the JSON as the string "900" but must read back as the number 900.
    ASSERT_TRUE(test::waitUntil([] { return RemoteConfigManager::shared().max_tokens() == 900; }));
    EXPECT_EQ(RemoteConfigManager::shared().apiUrl(), u"https://gw.example.org/text");
}

TEST_F(AppDelegateTest, PreferencesOpenOverWhateverIsInFrontOnlyOnce)
{
    rememberAuthorization(true);
    AppDelegate delegate(services);
    delegate.didFinishLaunching();
    // Ctrl+, must be registered as an application-wide shortcut on the window.
    const QList<QShortcut *> shortcuts = delegate.window()->findChildren<QShortcut *>();
    EXPECT_TRUE(std::any_of(shortcuts.cbegin(), shortcuts.cend(), [](const QShortcut *shortcut) {
        return shortcut->key() == QKeySequence(QStringLiteral("Ctrl+,"))
               && shortcut->context() == Qt::ApplicationShortcut;
    }));

    delegate.openPreferences();
    Screen *root = delegate.window()->rootScreen();
    ASSERT_TRUE(test::waitUntil([&] { return root->presentedScreen() != nullptr; }));
    EXPECT_TRUE(qobject_cast<PreferencesVC *>(root->presentedScreen()));
    // A second request while preferences are already presented must not stack another screen over
    // the first.
    delegate.openPreferences();
    test::drainEvents();
    EXPECT_EQ(root->presentedScreen()->presentedScreen(), nullptr);
}

TEST_F(AppDelegateTest, TheTabsAreInOrderAndTheAnswerSetsUpOrRemovesTheReminderRuns)
{
    // Taken before the launches so the same launchers object can be polled for installation and
    // then for removal.
    const ReminderLaunchers launchers = ReminderLaunchers::forThisProgram();
    rememberAuthorization(true);
    {
        AppDelegate delegate(services);
        delegate.didFinishLaunching();
        auto *tabbar = qobject_cast<TabbarVC *>(delegate.window()->rootScreen());
        ASSERT_NE(tabbar, nullptr);
        QStringList titles;
        for (Screen *tab : tabbar->screens())
            titles.append(tab->tabItemTitle());
        ASSERT_TRUE(titles.contains(u"Countdowns"_s));
        ASSERT_TRUE(titles.contains(u"Writer"_s));
        ASSERT_TRUE(titles.contains(u"Create"_s));
        // The four tabs must sit in consecutive order: Templates, Writer, Create, Countdowns.
        EXPECT_EQ(titles.indexOf(u"Writer"_s), titles.indexOf(u"Templates"_s) + 1);
        EXPECT_EQ(titles.indexOf(u"Create"_s), titles.indexOf(u"Writer"_s) + 1);
        EXPECT_EQ(titles.indexOf(u"Countdowns"_s), titles.indexOf(u"Create"_s) + 1);
        EXPECT_LE(titles.size(), 5) << "a phone-like bar holds five tabs at most";
        EXPECT_TRUE(test::waitUntil([&] { return launchers.isInstalled(); }));

        // Showing the Countdowns list for the first time is what opens the store.
        tabbar->setSelectedIndex(int(titles.indexOf(u"Countdowns"_s)));
        EXPECT_TRUE(QFile::exists(storeFile())) << "the list opens the store when it is first shown";
        EXPECT_TRUE(delegate.storyboard().contains(u"HomeVC"_s));
        EXPECT_TRUE(delegate.storyboard().contains(u"AddCountdown"_s));
    }
    // The same services are reused with the answer flipped to false, and that second launch must
    // remove the launchers the first one installed.
    rememberAuthorization(false);
    AppDelegate delegate(services);
    delegate.didFinishLaunching();
    EXPECT_TRUE(test::waitUntil([&] { return !launchers.isInstalled(); }));
}
