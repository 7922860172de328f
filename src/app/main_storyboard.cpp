/*
 * Builds the "Main" storyboard with one registered screen, TabbarVC. Its factory makes a fresh tab
 * bar holding only a Templates tab, which shows an empty-state message. The services and delegate
 * parameters are accepted but not used.
 */
#include "main_storyboard.h"

#include "app/tabbar_vc.h"
#include "platform/empty_state_screen.h"
#include "platform/navigation_controller.h"
#include "platform/navigation_item.h"
#include "platform/storyboard.h"

#include <QCoreApplication>
#include <QIcon>

namespace velloria {

namespace {

// Translates under the "MainStoryboard" context, the same context
// AppDelegate::templatesNavigation() uses to find the Templates tab by its title.
QString tr(const char *text)
{
    return QCoreApplication::translate("MainStoryboard", text);
}

Screen *makeTemplatesTab()
{
    auto *empty = new EmptyStateScreen(
        tr("No templates yet"),
        tr("This build of Velloria has no template catalog. Templates appear here once it does."));
    empty->navigationItem()->setTitle(tr("Templates"));
    auto *navigation = new NavigationController(empty);
    navigation->setTabItem(tr("Templates"), QIcon(QStringLiteral(":/icons/tab_templates.svg")));
    return navigation;
}

} // namespace

std::unique_ptr<Storyboard> makeMainStoryboard(AppServices &services, AppDelegate &delegate)
{
    Q_UNUSED(services);
    Q_UNUSED(delegate);
    auto storyboard = std::make_unique<Storyboard>(QStringLiteral("Main"));
    storyboard->registerScreen(QStringLiteral("TabbarVC"), [] {
        auto *tabbar = new TabbarVC;
        tabbar->setScreens({makeTemplatesTab()});
        return tabbar;
    });
    return storyboard;
}

} // namespace velloria
