#include "ai/screens/chat_ai_vc.h"
#include "platform/screens/navigation_bar.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/storyboard.h"

#include "launched_app.h"
#include "wait.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace velloria {
namespace {

// The writer opens the chat as any screen of another subsystem: by its identifier, with the first
// question set through the property "question", pushed on its tab.
TEST(ChatScreen, OpensFromTheStoryboardWithItsQuestionAndItsBackArrowLeaves)
{
    test::LaunchedApp app;
    {
        ASSERT_TRUE(app.launched);
        TabbarVC *tabbar = app.tabbar();
        ASSERT_NE(tabbar, nullptr);
        NavigationController *navigation = app.selectedNavigation();
        ASSERT_NE(navigation, nullptr);
        Screen *root = navigation->topScreen();

        Screen *screen = app.delegate->storyboard().instantiate(QStringLiteral("ChatAIVC"));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->setProperty("question", QStringLiteral("A toast, please")));
        navigation->push(screen, false);
        const QPointer<ChatAIVC> chat = qobject_cast<ChatAIVC *>(navigation->topScreen());
        ASSERT_FALSE(chat.isNull());
        EXPECT_EQ(navigation->navigationBar()->title(), QStringLiteral("Ai Chat"));
        // The message bar takes the tab bar's place.
        EXPECT_TRUE(test::waitUntil([&] { return tabbar->isTabBarHidden(); }));
        ASSERT_TRUE(test::waitUntil([&] { return chat->chatData().size() == 2; }));
        EXPECT_EQ(chat->chatData().first().message, QStringLiteral("A toast, please"));

        const QList<BarButton> back = chat->navigationItem()->leftBarButtons();
        ASSERT_EQ(back.size(), 1);
        back.first().handler();
        ASSERT_TRUE(test::waitUntil([&] { return chat.isNull(); }));
        EXPECT_EQ(navigation->topScreen(), root);
        EXPECT_TRUE(test::waitUntil([&] { return !tabbar->isTabBarHidden(); }));
    }
}

} // namespace
} // namespace velloria
