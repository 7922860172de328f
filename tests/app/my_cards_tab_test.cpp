/*
 * Checks that the Templates screen uses the My Cards strip as its header view, that the strip is
 * hidden while no card is kept, and that it shows a card once one is saved into the Cards folder
 * under appDataDir.
 */
#include "cards/card_store.h"
#include "cards/screens/card_list_model.h"
#include "cards/screens/my_cards_strip.h"
#include "catalog/screens/templates_vc.h"

#include "card_fixtures.h"
#include "launched_app.h"
#include "wait.h"

#include <gtest/gtest.h>

using namespace velloria;
using namespace Qt::StringLiterals;

TEST(MyCardsTab, TheTemplatesTabShowsTheCardsOfTheAppDataFolderAboveItsRows)
{
    test::LaunchedApp app;
    {
        NavigationController *navigation = app.selectedNavigation();
        ASSERT_NE(navigation, nullptr);
        auto *templates = qobject_cast<TemplatesVC *>(navigation->topScreen());
        ASSERT_NE(templates, nullptr);
        auto *strip = templates->findChild<MyCardsStrip *>(u"myCardsStrip"_s);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(templates->headerView(), strip);
        // With no card kept, the strip must end up hidden.
        ASSERT_TRUE(test::waitUntil([&] { return strip->isHidden(); }));

        // The folder is spelled out from appDataDir rather than taken from cardsFolder, so the
        // test also fixes where kept cards live.
        CardStore store(app.services.paths().appDataDir() + u"/Cards"_s);
        CardDocument card;
        card.id = store.newId();
        card.title = u"Sam turns 30"_s;
        card.created = card.modified = QDateTime::currentDateTimeUtc();
        card.card = test::captionCard(card.title, Qt::black);
        // save returns a false value when it reports no error.
        ASSERT_FALSE(store.save(card));
        // Nothing tells the strip about the new file, so the wait shows that it picks the file up
        // by itself.
        ASSERT_TRUE(test::waitUntil([&] { return strip->model()->rowCount() == 1; }));
        EXPECT_EQ(strip->model()->entries()[0].title, u"Sam turns 30");
        EXPECT_TRUE(strip->isVisibleTo(templates));
    }
}
