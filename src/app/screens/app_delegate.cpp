/*
 * Runs the app's launch and its entry points. didFinishLaunching() configures the services and
 * builds the window from the storyboard's "TabbarVC" screen, then defers the notification request,
 * reminder delivery and the remote-config fetch until the first paint. Command-line arguments and
 * card files reach the Templates tab found by its translated title, while Ctrl+, acts on the
 * topmost presented screen. The store opens lazily: the storyboard gets a callback to context(),
 * which creates the persistent container on first use.
 */
#include "app_delegate.h"

#include "app/app_services.h"
#include "app/screens/card_opener.h"
#include "app/screens/main_storyboard.h"
#include "app/screens/tabbar_vc.h"
#include "app/store_model.h"
#include "ai/remote_config_manager.h"
#include "editor/screens/editor_vc.h"
#include "platform/screens/authorization_dialog.h"
#include "platform/screens/first_paint_probe.h"
#include "platform/screens/message_box_alert_presenter.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/store/persistent_container.h"
#include "platform/system/notification_center.h"
#include "platform/system/reminder_launcher_setup.h"
#include "platform/system/reminder_launchers.h"
#include "settings/screens/preferences_vc.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLoggingCategory>
#include <QShortcut>

namespace velloria {

Q_LOGGING_CATEGORY(lcApp, "velloria.app")

AppDelegate::AppDelegate(AppServices &services, QObject *parent)
    : QObject(parent),
      m_services(services),
      m_storyboard(makeMainStoryboard(services, [this] { return context(); })),
      m_authorizationDialog(std::make_unique<AuthorizationDialog>())
{
}

AppDelegate::~AppDelegate() = default;

// Services are configured before anything else uses them. A storyboard without a TabbarVC still
// leaves a visible but empty window, and templatesNavigation() then returns null.
bool AppDelegate::didFinishLaunching()
{
    m_services.configure();

    // The prompt is set here, before the first-paint callback runs askToRemind(), which makes this
    // file's first authorization request.
    m_services.setAuthorizationPrompt(m_authorizationDialog.get());
    m_window = std::make_unique<Window>();
    Screen *root = m_storyboard->instantiate(QStringLiteral("TabbarVC"));
    if (auto *tabbar = qobject_cast<TabbarVC *>(root))
        m_window->setRootScreen(tabbar);
    else
        qCCritical(lcApp, "The storyboard \"Main\" has no TabbarVC; the window stays empty.");
    m_authorizationDialog->setWindow(m_window.get());
    auto *preferences = new QShortcut(QKeySequence(QStringLiteral("Ctrl+,")), m_window.get());
    // ApplicationShortcut lets Ctrl+, fire from any window of the app, not only while this window
    // has focus.
    preferences->setContext(Qt::ApplicationShortcut);
    connect(preferences, &QShortcut::activated, this, &AppDelegate::openPreferences);
    // Once the window shows, so the first frame waits neither for the reminders file (and its
    // lock), the launchers and the session bus, nor for the network: due reminders go out, and
    // the writing assistants get the remote addresses before the generator is ever opened.
    new FirstPaintWatcher(m_window.get(), [this] {
        askToRemind();
        m_services.notificationCenter().startDelivering();
        RemoteConfigManager::shared().fetchRemoteConfig();
    });
    m_window->makeKeyAndVisible();
    return true;
}

void AppDelegate::askToRemind()
{
    m_services.notificationCenter().requestAuthorization(
        NotificationCenter::Badge | NotificationCenter::Sound | NotificationCenter::Alert,
        [this](bool granted, const std::optional<Error> &) {
            if (granted)
                qCInfo(lcApp, "Authorization granted for notifications");
            else
                qCInfo(lcApp, "Authorization denied for notifications");
            // Reminders reach the person while the app is closed only when they are allowed. The
            // session bus is joined here, after the first paint, rather than at start-up.
            if (!m_launcherSetup)
                m_launcherSetup = new ReminderLauncherSetup(QDBusConnection::sessionBus(), this);
            // apply() gets granted as it is, so it also runs after a refusal; the setup object is
            // made once and reused on later calls.
            m_launcherSetup->apply(ReminderLaunchers::forThisProgram(), granted);
        });
}

// Accepts any URL without acting on it and reports success.
bool AppDelegate::openUrl(const QUrl &url, const QVariantMap &options)
{
    Q_UNUSED(url);
    Q_UNUSED(options);
    return true;
}

// Returns the first tab whose title equals the translated "Templates" and selects it when it is a
// NavigationController. It returns null when the root is not a TabbarVC, when no tab has that
// title, or when that tab is another kind of screen.
NavigationController *AppDelegate::templatesNavigation()
{
    auto *tabbar = qobject_cast<TabbarVC *>(m_window ? m_window->rootScreen() : nullptr);
    if (!tabbar)
        return nullptr;
    for (int i = 0; i < tabbar->count(); ++i) {
        if (tabbar->tabTitle(i) != QCoreApplication::translate("MainStoryboard", "Templates"))
            continue;
        auto *navigation = qobject_cast<NavigationController *>(tabbar->screenAt(i));
        if (navigation)
            tabbar->setSelectedIndex(i);
        return navigation;
    }
    return nullptr;
}

// Returns false when the Templates tab or the "EditorVC" screen cannot be obtained. Otherwise the
// editor gets the category and number and is pushed without animation.
bool AppDelegate::openTemplate(const QString &catName, qint64 number)
{
    NavigationController *navigation = templatesNavigation();
    if (!navigation)
        return false;
    auto *editor = qobject_cast<EditorVC *>(m_storyboard->instantiate(QStringLiteral("EditorVC")));
    if (!editor)
        return false;
    editor->setCatName(catName);
    editor->setTemplateNumb(number);
    navigation->push(editor, false);
    return true;
}

bool AppDelegate::openCardFile(const QString &path)
{
    NavigationController *navigation = templatesNavigation();
    if (!navigation)
        return false;
    // One alert presenter is made on demand and reused for later files, while the CardOpener lives
    // only for this call.
    if (!m_alerts)
        m_alerts = std::make_unique<MessageBoxAlertPresenter>();
    CardOpener(*m_storyboard, m_services.cardSaver(), *m_alerts).openFile(*navigation, path);
    // Returns true once the tab is found, whatever openFile() does with the path.
    return true;
}

void AppDelegate::handleArguments(const QStringList &arguments)
{
    // For example, ["--open", "Birthday", "12"] opens template 12 of "Birthday" and skips both
    // values, and "--open a b" with a non-number skips them without opening anything. An "--open"
    // without two following values, like any other "--" flag, is skipped alone, so the next value
    // is examined as an ordinary argument.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--open") && i + 2 < arguments.size()) {
            bool isNumber = false;
            const qint64 number = arguments[i + 2].toLongLong(&isNumber);
            if (isNumber)
                openTemplate(arguments[i + 1], number);
            i += 2;
            continue;
        }
        if (argument.startsWith(QLatin1String("--")))
            continue;
        // A card file path is checked before the URL test; only a strictly valid URL that has a
        // scheme reaches openUrl().
        if (const std::optional<QString> card = CardOpener::cardFilePath(argument)) {
            openCardFile(*card);
            continue;
        }
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            openUrl(url);
    }
    // The window is restored and raised after the arguments are handled, even when none of them
    // did anything.
    if (m_window) {
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->raise();
        m_window->activateWindow();
    }
}

void AppDelegate::openPreferences()
{
    Screen *front = m_window ? m_window->rootScreen() : nullptr;
    if (!front)
        return;
    // Walks to the topmost presented screen and presents Preferences there only when it is not
    // already Preferences, so pressing Ctrl+, again does not stack copies.
    while (front->presentedScreen())
        front = front->presentedScreen();
    if (!qobject_cast<PreferencesVC *>(front))
        m_storyboard->presentModally(QStringLiteral("PreferencesVC"), front);
}

PersistentContainer &AppDelegate::persistentContainer()
{
    // Created on first use with the "Model" store in the app data folder. A load error clears
    // m_storeAvailable and is reported without stopping the app.
    if (!m_persistentContainer) {
        m_persistentContainer = std::make_unique<PersistentContainer>(
            QStringLiteral("Model"), storeModel(), m_services.paths().appDataDir());
        m_persistentContainer->loadPersistentStores(
            [this](const StoreDescription &, const std::optional<StoreError> &error) {
                m_storeAvailable = !error.has_value();
                if (error)
                    reportUnresolvedError(error->description, error->userInfoDescription());
            });
    }
    return *m_persistentContainer;
}

ManagedObjectContext *AppDelegate::context()
{
    // The context is cached after the first call, and that first call is what opens the store
    // through persistentContainer().
    if (!m_context)
        m_context = persistentContainer().viewContext();
    return m_context;
}

void AppDelegate::reportUnresolvedError(const QString &description, const QString &userInfo)
{
    // Reported where it arose, then the app goes on: the countdown screens show that the store
    // is unavailable, and the damaged file stays on disk for the person to keep or repair.
    QMessageLogger("Velloria/AppDelegate", 37, Q_FUNC_INFO, lcApp().categoryName())
        .critical("Velloria/AppDelegate:37: %s",
                  qUtf8Printable(QStringLiteral("Unresolved error ") + description
                                 + QStringLiteral(", ") + userInfo));
}

} // namespace velloria
