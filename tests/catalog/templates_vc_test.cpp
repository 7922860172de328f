/*
 * Widget tests for TemplatesVC, driven the way the app shows it. The fixture registers two
 * factories on a Storyboard: one makes TemplatesVC with the shared ImageLoader, the AppSettings
 * and a lambda that returns the fixture's catalog member; the other makes EditorVC. open() creates
 * the browser, puts it at the root of a NavigationController in a Window, shows it, and waits
 * until every row's strip holds its cells. Tests edit catalog or the asset base before calling
 * open(). Thumbnails come from a LoopbackServer or a closed loopback port, and waitUntil and
 * drainEvents let queued events and replies run.
 */
#include "catalog/screens/templates_vc.h"

#include "catalog/screens/horizontal_cv_cell.h"
#include "catalog/screens/vertical_cv_cell.h"
#include "editor/screens/editor_vc.h"
#include "platform/net/http_client.h"
#include "platform/net/image_loader.h"
#include "platform/screens/navigation_controller.h"
#include "platform/screens/navigation_item.h"
#include "platform/screens/storyboard.h"
#include "platform/screens/window.h"
#include "platform/system/app_settings.h"

#include "clicks.h"
#include "loopback_server.h"
#include "message_capture.h"
#include "recording_alert_presenter.h"
#include "temp_home.h"
#include "wait.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <httplib.h>

#include "test_images.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace velloria;
using velloria::test::click;
using velloria::test::waitUntil;

namespace {

Category category(const char *catName, const char *catTitle, std::optional<bool> isNew,
                  qint64 count)
{
    // The order list is left empty; isNew may be true, false or unset.
    return Category{QString::fromUtf8(catName), QString::fromUtf8(catTitle), isNew, count, {}};
}

// The first parent category is the one shown; the second must never appear.
QList<ParentCategory> fixtureCatalog()
{
    // The counts 2, 3 and 0 set each strip's length. The height of 212 and width of 150 are the
    // cell size checked later.
    ParentCategory saveTheDate{QStringLiteral("Save the Date"), QStringLiteral("Save the Date Cards"),
                               212, 150,
                               {category("PoolParty", "Pool Party", true, 2),
                                category("Brunch", "Brunch", false, 3),
                                category("Garden", "Garden", std::nullopt, 0)}};
    ParentCategory other{QStringLiteral("Party"), QStringLiteral("Parties"), 100, 80,
                         {category("A", "A", true, 1), category("B", "B", true, 1),
                          category("C", "C", true, 1), category("D", "D", true, 1)}};
    return {saveTheDate, other};
}

// The browser as the app shows it: the root of a navigation stack in a window, made from a
// storyboard that can also make the editor.
class TemplatesVCTest : public ::testing::Test {
protected:
    // The settings file and the image cache both live under the temporary home, so nothing outside
    // the test is touched.
    TemplatesVCTest()
        : settings(home.file(QStringLiteral("settings.ini"))),
          loader(http, home.file(QStringLiteral("cache")))
    {
        board.registerScreen(QStringLiteral("TemplatesVC"), [this] {
            // The lambda reads catalog at each call, so a test's edits made before open() are what
            // the browser shows.
            return new TemplatesVC(loader, settings, [this] { return catalog; });
        });
        // The editor gets the same HTTP client, and its alerts go to the recording presenter.
        board.registerScreen(QStringLiteral("EditorVC"), [this] { return new EditorVC(http, alerts); });
    }

    // Shows the browser in a window of that size and waits until every row has its strip.
    void open(const QSize &windowSize = QSize(390, 844))
    {
        // qobject_cast gives null if the storyboard made some other type. ASSERT then leaves
        // open() early, and the test should stop.
        browser = qobject_cast<TemplatesVC *>(board.instantiate(QStringLiteral("TemplatesVC")));
        ASSERT_NE(browser, nullptr);
        navigation = new NavigationController(browser);
        window.resize(windowSize);
        window.setRootScreen(navigation);
        window.makeKeyAndVisible();
        // The browser is ready once each row's cell count equals its numberOfItems().
        ASSERT_TRUE(waitUntil([this] {
            for (const VerticalCVCell *row : browser->rows()) {
                if (row->cells().size() != row->numberOfItems())
                    return false;
            }
            return true;
        }));
    }

    // This overrides the base address used to build thumbnail addresses for the current settings
    // only.
    void setBase(const QString &base) { settings.setOverride(AppSettings::AssetBaseUrl, base); }

    // First, so it stops last: the client's open connections close before the server waits on them.
    test::LoopbackServer server;
    test::TempHome home;
    AppSettings settings;
    HttpClient http;
    ImageLoader loader;
    test::RecordingAlertPresenter alerts;
    Storyboard board{QStringLiteral("Main")};
    QList<ParentCategory> catalog = fixtureCatalog();
    Window window;
    // Both pointers are null until open() sets them.
    TemplatesVC *browser = nullptr;
    NavigationController *navigation = nullptr;
};

} // namespace

TEST_F(TemplatesVCTest, ShowsOneRowPerCategoryOfTheFirstParentWithTitleTagAndStrip)
{
    // An https base is accepted, so the notice about the asset base stays hidden.
    setBase(QStringLiteral("https://cdn.example.org/"));
    open();
    EXPECT_EQ(browser->navigationItem()->title(), u"Templates");
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(browser->assetBaseNotice()->isHidden());

    const struct {
        const char *title;
        bool tagShown;
        int thumbnails;
    } expected[] = {{"Pool Party", true, 2}, {"Brunch", false, 3}, {"Garden", false, 0}};
    const QList<VerticalCVCell *> rows = browser->rows();
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].title);
        EXPECT_EQ(rows[i]->catNameLbl()->text(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(rows[i]->newTag()->isVisible(), expected[i].tagShown);
        ASSERT_EQ(rows[i]->cells().size(), expected[i].thumbnails);
        // Cell size comes from the parent's thumbnail width of 150 and height of 212.
        for (const HorizontalCVCell *cell : rows[i]->cells())
            EXPECT_EQ(cell->size(), QSize(150, 212));
    }
    // A category without templates keeps an empty, unscrolled strip.
    EXPECT_EQ(rows[2]->horizontalCV()->horizontalScrollBar()->value(), 0);
}

TEST_F(TemplatesVCTest, HeaderViewSitsAboveTheRowsAndScrollsWithThem)
{
    int appearings = 0;
    // Registering the name again replaces the factory, so this browser gets a 120-pixel header
    // before it is shown and counts its appearing signals.
    board.registerScreen(QStringLiteral("TemplatesVC"), [this, &appearings] {
        auto *templates = new TemplatesVC(loader, settings, [this] { return catalog; });
        auto *header = new QLabel(QStringLiteral("Header"));
        header->setFixedHeight(120);
        templates->setHeaderView(header);
        QObject::connect(templates, &TemplatesVC::appearing, [&appearings] { ++appearings; });
        return templates;
    });
    open();
    QWidget *header = browser->headerView();
    ASSERT_NE(header, nullptr);
    // Showing the window emits appearing exactly once.
    EXPECT_EQ(appearings, 1);
    // The header sits inside the scroll area's content widget, so it scrolls with the rows.
    EXPECT_TRUE(browser->verticalCV()->widget()->isAncestorOf(header));
    EXPECT_TRUE(header->isVisible());
    const QList<VerticalCVCell *> rows = browser->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_LE(header->geometry().bottom(), rows[0]->geometry().top());
    EXPECT_LT(rows[0]->geometry().top(), rows[1]->geometry().top()) << "rows keep their order";

    // A row list built again keeps the header at the top.
    browser->reloadData();
    // The rows are fetched again inside the wait, since reloadData builds a new row list.
    EXPECT_TRUE(waitUntil([&] {
        return browser->rows()[0]->geometry().top() > header->geometry().bottom()
            && browser->rows()[0]->geometry().top() < browser->rows()[1]->geometry().top();
    }));

    // The QPointer turns null when its widget is deleted, which shows that replacing the header
    // deletes the old one.
    const QPointer<QWidget> replaced(header);
    browser->setHeaderView(nullptr);
    EXPECT_TRUE(replaced.isNull());
}

TEST_F(TemplatesVCTest, MissingCatalogShowsNoRows)
{
    // With no parent categories there is no first parent to show, so the list is empty.
    catalog.clear();
    open();
    EXPECT_EQ(browser->numberOfRows(), 0);
    EXPECT_TRUE(browser->rows().isEmpty());
}

TEST_F(TemplatesVCTest, OnlyThumbnailsThatComeIntoSightAreRequested)
{
    // A closed port makes every request fail; this test only checks whether a request was made.
    setBase(QStringLiteral("http://127.0.0.1:%1/").arg(test::closedLoopbackPort()));
    // There are six categories of five thumbnails each, and a 600-pixel window, so the lower rows
    // start out of sight.
    catalog[0].categories.clear();
    for (int i = 0; i < 6; ++i)
        catalog[0].categories.append(category("Cat", "Cat", std::nullopt, 5));
    open(QSize(390, 600));
    const QList<VerticalCVCell *> rows = browser->rows();
    ASSERT_EQ(rows.size(), 6);
    ASSERT_TRUE(waitUntil([&rows] { return rows[0]->cells()[0]->isRequested(); }));
    // Draining lets every request for cells in sight be made before the test checks the ones that
    // must not be.
    test::drainEvents();
    EXPECT_TRUE(rows[0]->cells()[2]->isRequested()) << "partly in sight";
    EXPECT_FALSE(rows[0]->cells()[3]->isRequested()) << "beyond the strip's right edge";
    EXPECT_FALSE(rows[5]->cells()[0]->isRequested()) << "below the list's bottom";

    QScrollBar *bar = browser->verticalCV()->verticalScrollBar();
    // Scrolling to the bottom brings the last row into sight, and only then is its first thumbnail
    // requested.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(waitUntil([&rows] { return rows[5]->cells()[0]->isRequested(); }));
}

TEST_F(TemplatesVCTest, RowHeightsFollowThePhoneOrTabletWindow)
{
    // With a 300-pixel thumbnail, a row is 50 pixels taller on a phone (350) and 130 pixels taller
    // on a tablet (430). The tablet height starts when the window's shorter side reaches 600:
    // 599×900 is still a phone, while 600×900 and 1180×820 are tablets.
    catalog[0].thumbnailHeight = 300;
    const struct {
        QSize window;
        int rowHeight;
    } cases[] = {
        {{390, 844}, 350},  // phone, portrait
        {{599, 900}, 350},  // just below the tablet width
        {{600, 900}, 430},  // tablet from a shorter side of 600
        {{1180, 820}, 430}, // tablet, landscape
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        // Each case opens a new browser in the same window at that size.
        open(c.window);
        ASSERT_FALSE(browser->rows().isEmpty());
        for (const VerticalCVCell *row : browser->rows())
            EXPECT_EQ(row->height(), c.rowHeight);
    }
    // Turning the window into a phone-sized one resizes the rows already shown.
    window.resize(390, 844);
    ASSERT_TRUE(waitUntil([this] { return browser->rows().first()->height() == 350; }));
}

TEST_F(TemplatesVCTest, StripLoadsByTitleWhileTheEditorIsHandedTheAddressByKey)
{
    const QByteArray red = test::pngBytes(Qt::red, QSize(150, 212));
    // Only the first thumbnail of "Pool Party" is served, addressed by the category title with its
    // space encoded as "+". Every other path gets a 404.
    server.get("/content/TemplatesBrimwellAssets/Templates/.*", [red](const httplib::Request &request,
                                                                      httplib::Response &response) {
        if (request.path == "/content/TemplatesBrimwellAssets/Templates/Save+the+Date/Pool+Party/"
                            "Thumbnails/1.png")
            response.set_content(red.toStdString(), "image/png");
        else
            response.status = 404;
    });
    ASSERT_TRUE(server.start());
    // The base ends in "/content/", so thumbnail paths are appended right after it.
    setBase(server.url(QStringLiteral("/content/")).toString());
    open();

    const QList<HorizontalCVCell *> cells = browser->rows().first()->cells();
    ASSERT_EQ(cells.size(), 2);
    HorizontalCVCell *first = cells[0];
    HorizontalCVCell *missing = cells[1];
    // The first image arrives, its loading indicator hides, and its pixels are the served red.
    ASSERT_TRUE(waitUntil([first] { return !first->thumbnailImage().isNull(); }));
    EXPECT_TRUE(first->loaderImagerview()->isHidden());
    EXPECT_EQ(first->thumbnailImage().pixelColor(10, 10), QColor(Qt::red));

    // The second cell's 404 counts as one failure and leaves its image empty.
    ASSERT_TRUE(waitUntil([missing] { return missing->failures() == 1; }));
    EXPECT_TRUE(missing->thumbnailImage().isNull());
    EXPECT_FALSE(missing->loaderImagerview()->isHidden()) << "a failed thumbnail keeps its indicator";

    // Clicking the first cell pushes an editor for template number 1 of that category.
    click(first);
    auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->catName(), u"PoolParty");
    EXPECT_EQ(editor->parentCatName(), u"Save the Date");
    EXPECT_EQ(editor->templateNumb(), 1);
    EXPECT_TRUE(editor->isJsonTypeTemplate());
    EXPECT_FALSE(editor->isFromBackgrounds());
    EXPECT_EQ(editor->templateType(), EditorVC::TemplateType::Invitation);
    EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
    // The editor's address uses the key "PoolParty", not the title, so it differs from the address
    // the strip loaded.
    EXPECT_EQ(editor->thumbnailUrl(),
              server.url(QStringLiteral("/content/")).toString()
                  + QStringLiteral("TemplatesBrimwellAssets/Templates/Save+the+Date/PoolParty/"
                                   "Thumbnails/1.png"));
}

TEST_F(TemplatesVCTest, FailedThumbnailIsRetriedInSightWithAGrowingDelayAndWhenTheNetworkReturns)
{
    std::atomic<int> firstAsked{0};
    // Every request fails with a 503. Requests for the first thumbnail of "Pool Party" are counted
    // separately.
    server.get("/content/.*", [&firstAsked](const httplib::Request &request,
                                            httplib::Response &response) {
        if (request.path.ends_with("/Pool+Party/Thumbnails/1.png"))
            ++firstAsked;
        response.status = 503;
    });
    ASSERT_TRUE(server.start());
    setBase(server.url(QStringLiteral("/content/")).toString());
    // With five thumbnails the strip is wide enough to scroll the first cell out of sight.
    catalog[0].categories[0].count = 5;
    open();
    VerticalCVCell *row = browser->rows().first();
    HorizontalCVCell *cell = row->cells().first();
    ASSERT_TRUE(waitUntil([cell] { return cell->failures() == 1; }));
    // After the first failure the delay equals FirstRetryDelay, and each later failure doubles it:
    // 2× after the second and 4× after the third.
    EXPECT_EQ(cell->retryDelay(), HorizontalCVCell::FirstRetryDelay);
    EXPECT_FALSE(cell->loaderImagerview()->isHidden());

    // Out of sight when its retry is due: nothing is asked until it comes back into sight.
    QScrollBar *strip = row->horizontalCV()->horizontalScrollBar();
    // Scrolling to the strip's end moves the first cell out of sight before its retry is due.
    strip->setValue(strip->maximum());
    ASSERT_TRUE(waitUntil([cell] { return cell->isRetryDue(); }));
    test::drainEvents();
    // A due retry is not sent while the cell is out of sight.
    EXPECT_EQ(firstAsked.load(), 1);
    // Back in sight, the overdue retry is sent without further waiting.
    strip->setValue(0);
    ASSERT_TRUE(waitUntil([cell] { return cell->failures() == 2; }));
    // This deadline starts with the new delay, so it shows whether the next retry waited for that
    // delay or came sooner.
    const QDeadlineTimer due(cell->retryDelay());
    EXPECT_EQ(firstAsked.load(), 2);
    EXPECT_EQ(cell->retryDelay(), 2 * HorizontalCVCell::FirstRetryDelay);

    // The network coming back does not wait for the delay.
    loader.noticeNetworkReturned();
    ASSERT_TRUE(waitUntil([cell] { return cell->failures() == 3; }));
    EXPECT_FALSE(due.hasExpired()) << "the retry waited for its delay";
    EXPECT_EQ(firstAsked.load(), 3);
    EXPECT_EQ(cell->retryDelay(), 4 * HorizontalCVCell::FirstRetryDelay);
}

TEST_F(TemplatesVCTest, RefusedContentServerIsExplainedAndNothingIsRequested)
{
    // A plain http base is refused: the notice names it and the environment variable that sets it.
    setBase(QStringLiteral("http://cdn.example.org/"));
    test::MessageCapture console;
    open();

    EXPECT_FALSE(browser->assetBaseNotice()->isHidden());
    const QString notice = browser->assetBaseNotice()->text();
    EXPECT_TRUE(notice.contains(u"http://cdn.example.org/")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(u"VELLORIA_ASSET_BASE_URL")) << notice.toStdString();
    // The refusal is logged exactly once, not once per thumbnail.
    EXPECT_EQ(console.count(QStringLiteral("is refused")), 1);

    // The templates still open; their thumbnails wait, with no address and no request.
    ASSERT_EQ(browser->rows().size(), 3);
    // The first cell of the second row, "Brunch", is used.
    HorizontalCVCell *cell = browser->rows()[1]->cells().first();
    test::drainEvents();
    // With a refused base no address is built, so no request can be made.
    EXPECT_FALSE(cell->address().has_value());
    EXPECT_FALSE(cell->isRequested());
    EXPECT_FALSE(cell->loaderImagerview()->isHidden());
    click(cell);
    auto *editor = qobject_cast<EditorVC *>(navigation->topScreen());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->catName(), u"Brunch");
    // The editor still opens, but it has no thumbnail address.
    EXPECT_FALSE(editor->thumbnailUrl().has_value());
}
