/*
 * Launches the app, switches to the Create tab and checks that a picture saved under the documents
 * folder's AiInvitations directory opens in the editor as the card's background. It writes a blue
 * PNG there, instantiates SaveVC from the storyboard with a prompt and the file's URL, and pushes
 * it. It then presses the add-text button and inspects the EditorVC that becomes the top screen.
 */
#include "ai/screens/ai_invitation_vc.h"
#include "ai/screens/save_vc.h"
#include "editor/screens/editor_vc.h"
#include "platform/screens/storyboard.h"

#include "launched_app.h"
#include "test_images.h"
#include "wait.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace velloria;

TEST(CreateTab, AGeneratedPictureOpensInTheEditorAsTheCardsBackground)
{
    test::LaunchedApp app;
    {
        TabbarVC *tabbar = app.tabbar();
        ASSERT_NE(tabbar, nullptr);
        const QStringList titles = app.tabTitles();
        // Create must come after Templates and must carry an icon.
        const qsizetype create = titles.indexOf(QStringLiteral("Create"));
        ASSERT_GT(create, titles.indexOf(QStringLiteral("Templates")));
        EXPECT_FALSE(tabbar->screens().at(create)->tabItemIcon().isNull());

        tabbar->setSelectedIndex(int(create));
        NavigationController *navigation = app.selectedNavigation();
        ASSERT_NE(navigation, nullptr);
        EXPECT_TRUE(qobject_cast<AiInvitationVC *>(navigation->topScreen()));

        const QString folder =
            app.services.paths().documentsDir() + QStringLiteral("/AiInvitations");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString picture = folder + QStringLiteral("/Invitation14-12-2026 09:05:03.png");
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::pngBytes(Qt::blue, QSize(40, 60)));
        file.close();
        const Storyboard &storyboard = app.delegate->storyboard();
        auto *save = qobject_cast<SaveVC *>(storyboard.instantiate(QStringLiteral("SaveVC")));
        ASSERT_NE(save, nullptr);
        save->setPrompt(QStringLiteral("A garden party"));
        save->setUrl(QUrl::fromLocalFile(picture));
        navigation->push(save, false);
        // While SaveVC is pushed, the tab bar is hidden.
        EXPECT_TRUE(test::waitUntil([&] { return tabbar->isTabBarHidden(); }));

        // Pressing add-text must push the editor directly, so it is the top screen right after the
        // click.
        save->addTextBtn()->click();
        auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isFromBackgrounds());
        // The background picture is loaded later, so the test waits for a non-null bitmap. It then
        // expects a blue top-left pixel and no stickers on the card.
        ASSERT_TRUE(test::waitUntil(
            [&] { return !editor->card().background.picture.bitmap.isNull(); }));
        EXPECT_EQ(editor->card().background.picture.bitmap.pixelColor(0, 0), QColor(Qt::blue));
        EXPECT_TRUE(editor->stickerViews().isEmpty());
    }
}
