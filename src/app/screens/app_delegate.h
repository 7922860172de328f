#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace velloria {

class AlertPresenter;
class AppServices;
class AuthorizationDialog;
class ManagedObjectContext;
class NavigationController;
class PersistentContainer;
class ReminderLauncherSetup;
class Storyboard;
class Window;

// The first of the app's own objects to run: configures the services, asks for permission to
// remind, builds the window with the tab bar from the storyboard "Main", and owns the on-device
// store, opened on first use rather than at launch.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(AppServices &services, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch steps, in order; returns true.
    bool didFinishLaunching();
    // Any address given to the app (on the command line or through the velloria: scheme) is
    // accepted and changes nothing.
    bool openUrl(const QUrl &url, const QVariantMap &options = {});
    // Pushes the editor for a shipped template on the Templates tab, as the browser opens it;
    // false when the window has no such tab.
    bool openTemplate(const QString &catName, qint64 number);
    // Opens a card file in the editor on the Templates tab, kept in My Cards as a copy unless it
    // is one of them already; one alert when it cannot be read. The file is read off the UI
    // thread: false only when the window has no Templates tab.
    bool openCardFile(const QString &path);
    // Acts on the arguments of a start (this one's, or a later one's that handed them over):
    // "--open CATNAME N" opens that template, a card file (FILE.velloria, as a path or a file:
    // address) is opened with openCardFile, an address is opened with openUrl, other options are
    // left to whoever reads them. The window is brought to the front.
    void handleArguments(const QStringList &arguments);
    // Presents the Preferences window over whatever is in front (Ctrl+, anywhere in the app);
    // does nothing while it is already shown.
    void openPreferences();

    // Created and loaded on first use. If the store cannot be opened the failure is reported and
    // the app keeps running; the file on disk is left as it is and the context reports errors.
    PersistentContainer &persistentContainer();
    ManagedObjectContext *context();
    // Whether the store opened; false also before the first use.
    bool isStoreAvailable() const { return m_storeAvailable; }

    Window *window() const { return m_window.get(); }
    const Storyboard &storyboard() const { return *m_storyboard; }

private:
    // Asks once whether reminders may be shown, then puts the launchers in place or removes them.
    void askToRemind();
    void reportUnresolvedError(const QString &description, const QString &userInfo);
    // Selects the Templates tab and returns its navigation; null when the window has none.
    NavigationController *templatesNavigation();

    AppServices &m_services;
    std::unique_ptr<Storyboard> m_storyboard;
    std::unique_ptr<AuthorizationDialog> m_authorizationDialog;
    ReminderLauncherSetup *m_launcherSetup = nullptr;
    std::unique_ptr<PersistentContainer> m_persistentContainer;
    ManagedObjectContext *m_context = nullptr;
    bool m_storeAvailable = false;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<AlertPresenter> m_alerts;
};

} // namespace velloria
