#include "ai/screens/ai_invitation_vc.h"
#include "ai/screens/save_vc.h"
#include "app/app_services.h"
#include "app/screens/app_delegate.h"
#include "app/screens/tabbar_vc.h"
#include "editor/screens/editor_vc.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/crash_reporter.h"
#include "platform/system/notification_center.h"
#include "platform/system/user_defaults.h"

#include "temp_home.h"
#include "test_images.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velloria;

TEST(CreateTab, AGeneratedPictureOpensInTheEditorAsTheCardsBackground)
{
    test::TempHome home;
    {
        AppServices services(home.paths(), AppSettings(home.file(QStringLiteral("settings.ini"))));
        services.userDefaults().setValue(NotificationCenter::AuthorizationKey, true);
        AppDelegate delegate(services);
        delegate.didFinishLaunching();
        auto *tabbar = qobject_cast<TabbarVC *>(delegate.window()->rootScreen());
        ASSERT_NE(tabbar, nullptr);
        QStringList titles;
        for (Screen *tab : tabbar->screens())
            titles.append(tab->tabItemTitle());
        const qsizetype create = titles.indexOf(QStringLiteral("Create"));
        ASSERT_GT(create, titles.indexOf(QStringLiteral("Templates")));
        EXPECT_FALSE(tabbar->screens().at(create)->tabItemIcon().isNull());

        tabbar->setSelectedIndex(int(create));
        auto *navigation = qobject_cast<NavigationController *>(tabbar->selectedScreen());
        ASSERT_NE(navigation, nullptr);
        EXPECT_TRUE(qobject_cast<AiInvitationVC *>(navigation->topScreen()));

        const QString folder = services.paths().documentsDir() + QStringLiteral("/AiInvitations");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString picture = folder + QStringLiteral("/Invitation14-12-2026 09:05:03.png");
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pngBytes(Qt::blue, QSize(40, 60)));
        file.close();
        auto *save =
            qobject_cast<SaveVC *>(delegate.storyboard().instantiate(QStringLiteral("SaveVC")));
        ASSERT_NE(save, nullptr);
        save->setPrompt(QStringLiteral("A garden party"));
        save->setUrl(QUrl::fromLocalFile(picture));
        navigation->push(save, false);
        EXPECT_TRUE(test::waitUntil([&] { return tabbar->isTabBarHidden(); }));

        save->addTextBtn()->click();
        auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isFromBackgrounds());
        ASSERT_TRUE(test::waitUntil(
            [&] { return !editor->card().background.picture.bitmap.isNull(); }));
        EXPECT_EQ(editor->card().background.picture.bitmap.pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_TRUE(editor->stickerViews().isEmpty());
    }
    CrashReporter::uninstall();
}
