/*
 * Builds the storyboard "Main" by registering a factory under each screen identifier; each factory
 * makes a new screen every time it is called. Objects several screens use are made once here as
 * shared pointers and copied into the factories that need them: the alert presenter, pickers,
 * share sheet, print and review dialogs, reachability and mail composer. They stay alive as long
 * as the factories holding them. Factories take AppServices by reference, so the services must
 * outlive the storyboard. The helpers above put each tab's root inside its own navigation, and the
 * TabbarVC factory hands them to the tab bar as deferred makers.
 */
#include "main_storyboard.h"

#include "ai/remote_config_manager.h"
#include "ai/screens/ai_assistants_vc.h"
#include "ai/screens/ai_invitation_vc.h"
#include "ai/screens/ai_wish_assistant_vc.h"
#include "ai/screens/ai_writer_assistant_vc.h"
#include "ai/screens/chat_ai_vc.h"
#include "ai/screens/prompt_vc.h"
#include "ai/screens/response_vc.h"
#include "ai/screens/save_vc.h"
#include "app/app_services.h"
#include "app/screens/card_opener.h"
#include "app/screens/tabbar_vc.h"
#include "cards/card_store.h"
#include "cards/screens/card_keeper.h"
#include "cards/screens/my_cards_strip.h"
#include "catalog/screens/templates_vc.h"
#include "countdown/screens/add_countdown.h"
#include "countdown/screens/home_vc.h"
#include "editor/screens/edit_text_vc.h"
#include "editor/screens/editor_vc.h"
#include "export/screens/export_vc.h"
#include "merge/screens/guest_list_vc.h"
#include "platform/net/reachability.h"
#include "platform/screens/dialog_color_picker.h"
#include "platform/screens/dialog_file_chooser.h"
#include "platform/screens/dialog_photo_picker.h"
#include "platform/screens/dialog_share_sheet.h"
#include "platform/screens/dialog_store_review.h"
#include "platform/screens/message_box_alert_presenter.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/system_print_controller.h"
#include "platform/services/folder_photo_library.h"
#include "platform/services/xdg_mail_composer.h"
#include "settings/screens/preferences_vc.h"
#include "settings/screens/settings_vc.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QPointer>
#include <QUrl>

namespace velloria {

namespace {

// Each tab's root sits in a navigation of its own, so screens pushed from one tab stay inside that
// tab.
Screen *makeTemplatesTab(const Storyboard &storyboard)
{
    return new NavigationController(storyboard.instantiate(QStringLiteral("TemplatesVC")));
}

// The writer and the wish assistant share one tab, as two segments at its top.
Screen *makeWriterTab(const Storyboard &storyboard)
{
    // Both assistant screens are instantiated together when the tab is built, with segment titles
    // translated under the context MainStoryboard.
    auto *assistants = new AiAssistantsVC(
        {{QCoreApplication::translate("MainStoryboard", "Writer"),
          storyboard.instantiate(QStringLiteral("AiWriterAssistantVC"))},
         {QCoreApplication::translate("MainStoryboard", "Wishes"),
          storyboard.instantiate(QStringLiteral("AiWishAssistantVC"))}});
    return new NavigationController(assistants);
}

Screen *makeCreateTab(const Storyboard &storyboard)
{
    return new NavigationController(storyboard.instantiate(QStringLiteral("AiInvitationVC")));
}

Screen *makeCountdownsTab(const Storyboard &storyboard)
{
    return new NavigationController(storyboard.instantiate(QStringLiteral("HomeVC")));
}

Screen *makeSettingsTab(const Storyboard &storyboard)
{
    Screen *settings = storyboard.instantiate(QStringLiteral("SettingsVC"));
    // The gear opens Preferences, where the services' addresses and the key are set; the three
    // rows stay as they are.
    const QPointer<Screen> screen(settings);
    // The button shows the gear icon at 24 by 24 in black. Its action captures the settings screen
    // through a QPointer and the storyboard by reference, so the storyboard must outlive the
    // button.
    settings->navigationItem()->setRightBarButton(BarButton{
        QCoreApplication::translate("MainStoryboard", "Preferences"), QIcon(QStringLiteral(":/icons/gear.svg")), QSize(24, 24), Qt::black,
        [screen, &storyboard] {
            // The settings screen is passed as presenter, and the QPointer yields null once that
            // screen is gone.
            storyboard.presentModally(QStringLiteral("PreferencesVC"), screen);
        }});
    return new NavigationController(settings);
}

// Above the template rows; listed again each time the Templates tab comes into sight. A chosen
// card opens in the editor on the tab's own navigation.
MyCardsStrip *makeMyCardsStrip(AppServices &services, const Storyboard &storyboard,
                               AlertPresenter &alerts, TemplatesVC *templates)
{
    const QString folder = services.cardsFolder();
    // Card thumbnails are cached in CardThumbnails under the app's cache folder; the last argument
    // opens a file path with the desktop's default handler.
    auto *strip = new MyCardsStrip(
        folder, services.paths().cacheDir() + QStringLiteral("/CardThumbnails"), alerts,
        [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    QObject::connect(templates, &TemplatesVC::appearing, strip, &MyCardsStrip::reload);
    // The templates screen is the connection's context, so the handler goes away with it. A fresh
    // CardOpener is built for each choice, and nothing opens while the screen has no navigation
    // controller.
    QObject::connect(strip, &MyCardsStrip::cardChosen, templates,
                     [&services, &storyboard, &alerts, templates](const QString &id) {
                         NavigationController *navigation = templates->navigationController();
                         if (navigation)
                             CardOpener(storyboard, services.cardSaver(), alerts)
                                 .openKept(*navigation, id);
                     });
    return strip;
}

} // namespace

std::unique_ptr<Storyboard> makeMainStoryboard(AppServices &services,
                                               std::function<ManagedObjectContext *()> context)
{
    auto storyboard = std::make_unique<Storyboard>(QStringLiteral("Main"));
    // The factories capture this raw pointer rather than the unique_ptr, which is handed to the
    // caller; the Storyboard stays where it was allocated, so the pointer remains valid.
    const Storyboard *board = storyboard.get();
    // The questions of every screen are message boxes; the presenter lives as long as the
    // storyboard.
    auto alerts = std::make_shared<MessageBoxAlertPresenter>();
    storyboard->registerScreen(QStringLiteral("TemplatesVC"), [&services, board, alerts] {
        // The strip goes in as the header of this same TemplatesVC, which it is also wired to.
        auto *templates = new TemplatesVC(services.imageLoader(), services.settings());
        templates->setHeaderView(makeMyCardsStrip(services, *board, *alerts, templates));
        return templates;
    });
    // One color picker and one photo picker, rooted in the pictures folder, serve every editor.
    auto colorPicker = std::make_shared<DialogColorPicker>();
    auto photoPicker = std::make_shared<DialogPhotoPicker>(services.paths().picturesDir());
    storyboard->registerScreen(QStringLiteral("EditorVC"),
                               [&services, alerts, colorPicker, photoPicker] {
                                   auto *editor = new EditorVC(services.http(), *alerts);
                                   // The panels get raw pointers into the services and into the
                                   // shared pickers, which this factory's shared_ptr copies keep
                                   // alive.
                                   editor->setPanelServices(EditorPanelServices{
                                       &services.imageLoader(), colorPicker.get(),
                                       photoPicker.get(), &services.userDefaults(),
                                       services.settings().assetBaseUrl()});
                                   // The cards folder is read when each editor is made, so a later
                                   // change of folder reaches only editors made afterwards. The
                                   // keeper is made as the editor's child, which is how CardOpener
                                   // finds it with findChild.
                                   const QString cards = services.cardsFolder();
                                   new CardKeeper(editor, services.cardSaver(),
                                                  [cards] { return CardStore(cards).newId(); });
                                   return editor;
                               });
    storyboard->registerScreen(QStringLiteral("EditTextVC"), [] { return new EditTextVC; });
    // What an export is handed to; these live as long as the storyboard, like the alerts.
    auto photoLibrary = std::make_shared<FolderPhotoLibrary>(services.paths().picturesDir());
    auto shareSheet =
        std::make_shared<DialogShareSheet>(services.paths().cacheDir() + QStringLiteral("/Share"));
    auto printController = std::make_shared<SystemPrintController>();
    auto storeReview = std::make_shared<DialogStoreReview>(
        services.userDefaults(), services.settings().value(AppSettings::StoreUrl));
    // [=] copies the shared pointers, making each factory an owner; services is taken by
    // reference.
    storyboard->registerScreen(QStringLiteral("ExportVC"), [=, &services] {
        return new ExportVC(ExportServices{*photoLibrary, *shareSheet, *printController,
                                           *storeReview, *alerts, services.userDefaults(),
                                           services.paths().documentsDir()});
    });
    auto fileChooser = std::make_shared<DialogFileChooser>();
    storyboard->registerScreen(QStringLiteral("GuestListVC"), [=, &services] {
        return new GuestListVC(GuestListServices{*fileChooser, *alerts, services.userDefaults(),
                                                 services.paths().documentsDir(),
                                                 services.paths().picturesDir()});
    });
    storyboard->registerScreen(QStringLiteral("PreferencesVC"), [&services] {
        // The callback handed to PreferencesVC calls applySettings on the services.
        return new PreferencesVC(PreferencesServices{services.settings(), services.serviceKeys(),
                                                     services.http(),
                                                     [&services] { services.applySettings(); }});
    });
    // The context function is passed on uncalled; the countdown screens call it themselves.
    storyboard->registerScreen(QStringLiteral("HomeVC"), [&services, context] {
        return new HomeVC(context, services.clock());
    });
    storyboard->registerScreen(QStringLiteral("AddCountdown"), [&services, context, alerts] {
        return new AddCountdown(context, &services.notificationCenter(), *alerts, services.clock());
    });
    storyboard->registerScreen(QStringLiteral("AiWriterAssistantVC"),
                               [alerts] { return new AiWriterAssistantVC(*alerts); });
    storyboard->registerScreen(QStringLiteral("AiWishAssistantVC"),
                               [alerts] { return new AiWishAssistantVC(*alerts); });
    storyboard->registerScreen(QStringLiteral("PromptVC"),
                               [alerts] { return new PromptVC(*alerts); });
    storyboard->registerScreen(QStringLiteral("ResponseVC"), [=, &services] {
        return new ResponseVC(
            ResponseServices{services.http(), *alerts, *shareSheet, *storeReview});
    });
    storyboard->registerScreen(QStringLiteral("ChatAIVC"), [=, &services] {
        return new ChatAIVC(ChatServices{services.http(), services.settings(),
                                         services.serviceKeys(), *alerts, *shareSheet});
    });
    auto reachability = std::make_shared<NetworkReachability>();
    // Each call builds a new GeneratorServices of references to the same shared objects. Copying
    // this lambda into two factories copies the shared pointers it captured.
    const auto generatorServices = [=, &services] {
        return GeneratorServices{services.http(), *reachability, RemoteConfigManager::shared(),
                                 *alerts, services.analytics(), *storeReview, *shareSheet,
                                 services.clock(), services.paths().documentsDir()};
    };
    storyboard->registerScreen(QStringLiteral("AiInvitationVC"), [generatorServices] {
        return new AiInvitationVC(generatorServices());
    });
    storyboard->registerScreen(QStringLiteral("SaveVC"),
                               [generatorServices] { return new SaveVC(generatorServices()); });
    auto mailComposer = std::make_shared<XdgMailComposer>();
    storyboard->registerScreen(QStringLiteral("SettingsVC"), [=, &services] {
        // The support address and store address are read from settings each time a SettingsVC is
        // made.
        return new SettingsVC(SettingsServices{
            *storeReview, *mailComposer, *shareSheet, *alerts,
            services.settings().value(AppSettings::SupportEmail),
            services.settings().value(AppSettings::StoreUrl), BundleInfo::current()});
    });
    // Only the first tab is built before the window's first paint; each other one when it is
    // first chosen.
    storyboard->registerScreen(QStringLiteral("TabbarVC"), [board] {
        // Titles are marked with QT_TRANSLATE_NOOP at the call so translation tools find them, and
        // translated here under the same context. Each tab's maker is a plain function pointer,
        // called with the storyboard only when the tab bar asks for that screen.
        const auto tab = [board](const char *title, const char *icon,
                                 Screen *(*make)(const Storyboard &)) {
            return TabBarController::Tab{QCoreApplication::translate("MainStoryboard", title),
                                         QIcon(QString::fromLatin1(icon)),
                                         [board, make] { return make(*board); }};
        };
        auto *tabbar = new TabbarVC;
        tabbar->setTabs(
            {tab(QT_TRANSLATE_NOOP("MainStoryboard", "Templates"), ":/icons/tab_templates.svg",
                 makeTemplatesTab),
             tab(QT_TRANSLATE_NOOP("MainStoryboard", "Writer"), ":/icons/tab_writer.svg",
                 makeWriterTab),
             tab(QT_TRANSLATE_NOOP("MainStoryboard", "Create"), ":/icons/tab_create.svg",
                 makeCreateTab),
             tab(QT_TRANSLATE_NOOP("MainStoryboard", "Countdowns"), ":/icons/tab_countdowns.svg",
                 makeCountdownsTab),
             tab(QT_TRANSLATE_NOOP("MainStoryboard", "Settings"), ":/icons/tab_settings.svg",
                 makeSettingsTab)});
        return tabbar;
    });
    // The caller takes ownership; the objects shared among the factories live as long as the
    // factories that hold them.
    return storyboard;
}

} // namespace velloria
