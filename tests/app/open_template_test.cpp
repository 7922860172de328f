/*
 * Checks that opening a template ends with its editor on screen. A direct openTemplate call and a
 * command line given to handleArguments both go through the app delegate. Each test then walks
 * from the window's root TabbarVC to the selected NavigationController and its top screen to find
 * the EditorVC, and reads back the template it was given.
 */
#include "editor/screens/editor_vc.h"

#include "launched_app.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace velloria;

TEST(OpenTemplate, PushesTheEditorForThatTemplateOnTheTemplatesTab)
{
    test::LaunchedApp app;
    {
        AppDelegate &delegate = *app.delegate;

        // openTemplate must report success before the screen chain is inspected, since every cast
        // below depends on the push having happened.
        ASSERT_TRUE(delegate.openTemplate(QStringLiteral("Birthday"), 2));
        auto *tabbar = qobject_cast<TabbarVC *>(delegate.window()->rootScreen());
        ASSERT_NE(tabbar, nullptr);
        auto *navigation = qobject_cast<NavigationController *>(tabbar->selectedScreen());
        ASSERT_NE(navigation, nullptr);
        auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->catName(), u"Birthday");
        EXPECT_EQ(editor->templateNumb(), 2);
        // The editor is pushed before its template has loaded, so stickers are counted only after
        // isTemplateLoaded turns true; hiding the tab bar is likewise waited for, not checked at
        // once.
        EXPECT_TRUE(test::waitUntil([&] { return editor->isTemplateLoaded(); }));
        EXPECT_FALSE(editor->stickerViews().isEmpty());
        EXPECT_TRUE(test::waitUntil([&] { return tabbar->isTabBarHidden(); }));
    }
}

TEST(OpenTemplate, HandedOverArgumentsOpenTheTemplateAndRaiseTheWindow)
{
    test::LaunchedApp app;
    {
        AppDelegate &delegate = *app.delegate;
        delegate.window()->showMinimized();

        // The first --open pair carries number 3 and the second pair has no number; the checks
        // below expect the editor for 3 and a stack of two, the tab's first screen plus one
        // editor, so the incomplete pair pushes nothing.
        delegate.handleArguments({QStringLiteral("velloria:hello"), QStringLiteral("--open"),
                                  QStringLiteral("Birthday"), QStringLiteral("3"),
                                  QStringLiteral("--open"), QStringLiteral("Birthday")});
        auto *tabbar = qobject_cast<TabbarVC *>(delegate.window()->rootScreen());
        ASSERT_NE(tabbar, nullptr);
        auto *navigation = qobject_cast<NavigationController *>(tabbar->selectedScreen());
        ASSERT_NE(navigation, nullptr);
        auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->templateNumb(), 3);
        EXPECT_EQ(navigation->viewControllers().size(), 2) << "one editor for one --open";
        // The window was minimized above, so this shows that the handover raised it again.
        EXPECT_FALSE(delegate.window()->isMinimized());
    }
}
