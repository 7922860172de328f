#include "ui/keyboard_avoiding.h"
#include "ui/keyboard_dismissing_view.h"
#include "ui/keyboard_notification_source.h"

#include "wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velloria {
namespace {

constexpr qreal ScreenWidth = 400;
constexpr qreal ScreenHeight = 800;

// A keyboard driven by the test: it rises, changes height and goes with the frames it is told,
// each change beginning where the last one ended. Its screen is where the test puts it.
class SyntheticKeyboard : public KeyboardNotificationSource {
public:
    QRectF screenGeometry() const override
    {
        return QRectF(origin, QSizeF(ScreenWidth, ScreenHeight));
    }
    int interfaceOrientation() const override { return 1; }
    bool isTablet() const override { return tablet; }

    // The keyboard ends with its top at `top`, docked at the screen's bottom.
    void showWithTop(qreal top, double duration = 0.25, int curve = 7)
    {
        send(QRectF(0, top, ScreenWidth, ScreenHeight - top), duration, curve);
    }
    void hide(double duration = 0.25, int curve = 7)
    {
        const qreal height = frame.isEmpty() ? 300 : frame.height();
        send(QRectF(0, ScreenHeight, ScreenWidth, height), duration, curve);
    }
    void send(const QRectF &end, double duration = 0.25, int curve = 7)
    {
        const QRectF begin = frame.isEmpty() ? QRectF(0, ScreenHeight, ScreenWidth, end.height())
                                             : frame;
        frame = end;
        emit keyboardWillChangeFrame(KeyboardChange{begin, end, curve, duration});
    }
    void enterBackground() { emit didEnterBackground(); }

    bool tablet = false;
    QRectF frame;
    QPointF origin;
};

struct BlockCall {
    bool shown;
    unsigned options;
    double duration;
    double offset;
};

// A shown window that the synthetic screen covers exactly. The avoider's state is the process's:
// every test starts it afresh through its public operations.
class KeyboardAvoidingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyboardAvoiding::setNotificationSource(&keyboard);
        KeyboardAvoiding::removeAll();
        KeyboardAvoiding::setPadding(0);
        KeyboardAvoiding::setAvoidingThreshold(0);
        KeyboardAvoiding::setKeyboardAvoidingMode(KeyboardAvoidingMode::justEnough);
        keyboard.hide(0);
        keyboard.frame = QRectF();
        window.resize(int(ScreenWidth), int(ScreenHeight));
        window.show();
        keyboard.origin = window.mapToGlobal(QPointF(0, 0));
    }
    void TearDown() override
    {
        KeyboardAvoiding::removeAll();
        waitForMoves();
        KeyboardAvoiding::setNotificationSource(nullptr);
    }

    // A bar placed freely in the window (no layout: it moves by its position).
    QWidget *freeBar(int bottom, int height = 60)
    {
        auto *bar = new QWidget(&window);
        bar->setGeometry(0, bottom - height, int(ScreenWidth), height);
        bar->show();
        return bar;
    }
    // The bar's bottom edge on the synthetic screen.
    qreal screenBottom(const QWidget *bar) const
    {
        return bar->mapToGlobal(QPointF(0, 0)).y() - keyboard.origin.y() + bar->height();
    }
    // A bar at the bottom of a layout of the window, which keeps `bottomMargin` below it.
    QWidget *laidOutBar(int bottomMargin)
    {
        layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, bottomMargin);
        layout->addStretch(1);
        auto *bar = new QWidget;
        bar->setFixedHeight(60);
        layout->addWidget(bar);
        bar->show();
        layout->activate();
        return bar;
    }
    static bool waitForMoves()
    {
        return test::waitUntil([] { return KeyboardAvoiding::runningAnimations() <= 0; });
    }
    void recordBlock()
    {
        KeyboardAvoiding::setAvoidingBlock([this](bool shown, unsigned options, double duration,
                                                  double offset) {
            calls.append({shown, options, duration, offset});
        });
    }

    SyntheticKeyboard keyboard;
    QWidget window;
    QVBoxLayout *layout = nullptr;
    QList<BlockCall> calls;
};

TEST_F(KeyboardAvoidingTest, ACoveredViewMovesUpJustEnoughWithThePaddingAndBackOnHide)
{
    QWidget *bar = freeBar(600);
    KeyboardAvoiding::setPadding(20);
    KeyboardAvoiding::setAvoidingView(bar);
    KeyboardAvoiding::setPadding(0);
    EXPECT_FALSE(KeyboardAvoiding::movesByConstraints());

    const qreal bottom = screenBottom(bar);
    keyboard.showWithTop(bottom - 50);
    EXPECT_EQ(KeyboardAvoiding::runningAnimations(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return bar->y() == 540 - 70; }));
    ASSERT_TRUE(waitForMoves());
    EXPECT_EQ(bar->y(), 470);
    EXPECT_TRUE(KeyboardAvoiding::keyboardOnScreen());

    keyboard.hide();
    ASSERT_TRUE(test::waitUntil([&] { return bar->y() == 540; }));
    EXPECT_FALSE(KeyboardAvoiding::keyboardOnScreen());
}

TEST_F(KeyboardAvoidingTest, AViewClearOfTheKeyboardMovesOnlyBelowTheThreshold)
{
    struct Case {
        const char *name;
        double threshold;
        double padding;
        qreal expectedY; // the bar starts at 540, 30 points above the keyboard
    };
    const Case cases[] = {
        {"above the threshold 0: stays", 0, 20, 540},
        {"below the threshold: keeps just the padding", 40, 20, 550},
    };
    for (const Case &c : cases) {
        QWidget *bar = freeBar(600);
        KeyboardAvoiding::setAvoidingThreshold(c.threshold);
        KeyboardAvoiding::setPadding(c.padding);
        KeyboardAvoiding::setAvoidingView(bar);
        recordBlock();
        keyboard.showWithTop(screenBottom(bar) + 30);
        ASSERT_TRUE(waitForMoves());
        test::drainEvents();
        EXPECT_EQ(bar->y(), c.expectedY) << c.name;
        ASSERT_EQ(calls.size(), 1) << c.name;
        keyboard.hide(0);
        ASSERT_TRUE(test::waitUntil([&] { return bar->y() == 540; })) << c.name;
        calls.clear();
        delete bar;
    }
}

TEST_F(KeyboardAvoidingTest, ASmallerKeyboardLetsTheViewDownByTheDifferenceWithoutPadding)
{
    QWidget *bar = freeBar(600);
    KeyboardAvoiding::setPadding(20);
    KeyboardAvoiding::setAvoidingView(bar);
    keyboard.showWithTop(screenBottom(bar) - 50);
    ASSERT_TRUE(test::waitUntil([&] { return bar->y() == 470; }));
    ASSERT_TRUE(waitForMoves());

    // The keyboard shrinks by 40 points.
    keyboard.showWithTop(keyboard.frame.top() + 40);
    ASSERT_TRUE(test::waitUntil([&] { return bar->y() == 510; }));
    ASSERT_TRUE(waitForMoves());
    keyboard.hide();
    EXPECT_TRUE(test::waitUntil([&] { return bar->y() == 540; }));
}

TEST_F(KeyboardAvoidingTest, TheBlockIsToldOfEachMoveAsTheModeShapesIt)
{
    const unsigned keyboardCurve = 7u << 16;
    struct Case {
        KeyboardAvoidingMode mode;
        double duration;   // of the keyboard's animation
        double moveOffset; // the bar's bottom is covered by 50 points, the keyboard is 300 high
        double moveDuration;
        double returnDuration;
    };
    const Case cases[] = {
        {KeyboardAvoidingMode::fullKeyboard, 0.3, -300, 0.3, 0.375},
        {KeyboardAvoidingMode::justEnough, 0.3, -60, 0.3, 0.375},
        // The move takes the last sixth of the keyboard's animation: 50 of its 300 points.
        {KeyboardAvoidingMode::justEnoughDelayed, 0.3, -60, 0.05, 0.125},
        // A keyboard animation of 0 is animated over 0.1 seconds.
        {KeyboardAvoidingMode::justEnough, 0, -60, 0.1, 0.175},
    };
    for (const Case &c : cases) {
        QWidget *bar = freeBar(int(ScreenHeight) - 300 + 50);
        KeyboardAvoiding::setKeyboardAvoidingMode(c.mode);
        KeyboardAvoiding::setPadding(10);
        KeyboardAvoiding::setAvoidingView(bar);
        recordBlock();
        const int startY = bar->y();
        keyboard.showWithTop(ScreenHeight - 300, c.duration);
        ASSERT_TRUE(test::waitUntil([&] { return bar->y() == startY + int(c.moveOffset); }))
            << int(c.mode) << " at " << bar->y();
        ASSERT_TRUE(waitForMoves());
        keyboard.hide(c.duration);
        ASSERT_TRUE(test::waitUntil([&] { return bar->y() == startY; })) << int(c.mode);

        ASSERT_EQ(calls.size(), 2) << int(c.mode);
        EXPECT_TRUE(calls[0].shown);
        EXPECT_EQ(calls[0].options, keyboardCurve);
        EXPECT_DOUBLE_EQ(calls[0].offset, c.moveOffset) << int(c.mode);
        EXPECT_NEAR(calls[0].duration, c.moveDuration, 1e-9) << int(c.mode);
        EXPECT_FALSE(calls[1].shown);
        EXPECT_DOUBLE_EQ(calls[1].offset, 0);
        EXPECT_NEAR(calls[1].duration, c.returnDuration, 1e-9) << int(c.mode);
        calls.clear();
        delete bar;
    }
}

TEST_F(KeyboardAvoidingTest, ABlockWithoutViewsIsToldOnceOfEveryChange)
{
    recordBlock();
    EXPECT_EQ(KeyboardAvoiding::triggerViewCount(), 1);
    keyboard.showWithTop(500, 0.2);
    keyboard.showWithTop(520, 0.2);
    keyboard.hide(0.2);
    ASSERT_EQ(calls.size(), 3);
    // The plain view at the screen's corner is never covered: no move, the keyboard's own offset.
    EXPECT_TRUE(calls[0].shown);
    EXPECT_DOUBLE_EQ(calls[0].offset, -300);
    EXPECT_DOUBLE_EQ(calls[1].offset, 20);
    EXPECT_FALSE(calls[2].shown);

    // Setting an avoiding view drops the block.
    KeyboardAvoiding::setAvoidingView(freeBar(600));
    keyboard.showWithTop(500, 0.2);
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(KeyboardAvoidingTest, AViewSetWhileTheKeyboardIsUpMovesAtOnce)
{
    QWidget *first = freeBar(600);
    KeyboardAvoiding::setAvoidingView(first);
    keyboard.showWithTop(screenBottom(first) - 50);
    ASSERT_TRUE(waitForMoves());
    ASSERT_EQ(first->y(), 490);

    QWidget *second = freeBar(700);
    KeyboardAvoiding::setAvoidingView(second);
    EXPECT_EQ(KeyboardAvoiding::runningAnimations(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return second->y() == 640 - 150; }));
    ASSERT_TRUE(waitForMoves());
    // The first view keeps its place; the keyboard's return moves only the current view.
    keyboard.hide();
    ASSERT_TRUE(test::waitUntil([&] { return second->y() == 640; }));
    EXPECT_EQ(first->y(), 490);
}

TEST_F(KeyboardAvoidingTest, AViewInALayoutMovesByTheLayoutsBottomMarginAndItComesBack)
{
    QWidget *bar = laidOutBar(8);
    ASSERT_EQ(bar->y(), 732);

    KeyboardAvoiding::setAvoidingView(bar);
    EXPECT_TRUE(KeyboardAvoiding::movesByConstraints());
    keyboard.showWithTop(ScreenHeight - 300);
    ASSERT_TRUE(waitForMoves());
    EXPECT_EQ(layout->contentsMargins().bottom(), 8 + 292);
    EXPECT_EQ(screenBottom(bar), ScreenHeight - 300);
    EXPECT_TRUE(KeyboardAvoiding::hasChangedConstraints());

    keyboard.hide();
    ASSERT_TRUE(test::waitUntil([&] { return !KeyboardAvoiding::hasChangedConstraints(); }));
    EXPECT_EQ(layout->contentsMargins().bottom(), 8);
    EXPECT_EQ(bar->y(), 732);
}

TEST_F(KeyboardAvoidingTest, HidingWhileAMoveStillRunsKeepsTheSavedMargins)
{
    QWidget *bar = laidOutBar(0);
    KeyboardAvoiding::setAvoidingView(bar);

    keyboard.showWithTop(ScreenHeight - 300, 1.0);
    keyboard.hide(0);
    // The return (0.175 seconds) ends while the move (1 second) still runs.
    ASSERT_TRUE(test::waitUntil([&] { return layout->contentsMargins().bottom() == 0; }));
    ASSERT_TRUE(waitForMoves());
    test::drainEvents();
    EXPECT_EQ(layout->contentsMargins().bottom(), 0);
    EXPECT_TRUE(KeyboardAvoiding::hasChangedConstraints());

    // The next time round the margin it had first comes back, and the lists are emptied.
    keyboard.showWithTop(ScreenHeight - 300, 0.1);
    ASSERT_TRUE(waitForMoves());
    EXPECT_EQ(layout->contentsMargins().bottom(), 300);
    keyboard.hide(0);
    ASSERT_TRUE(test::waitUntil([&] { return !KeyboardAvoiding::hasChangedConstraints(); }));
    EXPECT_EQ(layout->contentsMargins().bottom(), 0);
}

TEST_F(KeyboardAvoidingTest, ASplitTabletKeyboardIsIgnored)
{
    keyboard.tablet = true;
    QWidget *bar = freeBar(600);
    KeyboardAvoiding::setAvoidingView(bar);
    keyboard.showWithTop(500);
    ASSERT_TRUE(test::waitUntil([&] { return bar->y() == 540 - 100; }));
    ASSERT_TRUE(waitForMoves());

    // Undocked: the end frame has no height and the keyboard began docked at the bottom.
    keyboard.send(QRectF(0, 300, ScreenWidth, 0));
    test::drainEvents();
    EXPECT_TRUE(KeyboardAvoiding::keyboardOnScreen());
    EXPECT_EQ(bar->y(), 440);
    EXPECT_EQ(KeyboardAvoiding::runningAnimations(), 0);
}

TEST_F(KeyboardAvoidingTest, GoingToTheBackgroundEndsEditing)
{
    auto *field = new QLineEdit(&window);
    field->show();
    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);
    keyboard.enterBackground();
    EXPECT_EQ(window.focusWidget(), nullptr);
}

// A touch that ends on the view: press and release in its middle.
void touch(QWidget *view)
{
    const QPointF middle = QRectF(view->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, middle, view->mapToGlobal(middle), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, view->mapToGlobal(middle),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QCoreApplication::sendEvent(view, &release);
}

TEST(KeyboardDismissingView, ATouchTakesTheFocusFromANestedFieldAndTellsBothBlocks)
{
    QWidget window;
    auto *view = new KeyboardDismissingView(&window);
    view->setGeometry(0, 0, 300, 300);
    auto *box = new QWidget(view);
    auto *field = new QLineEdit(box);
    auto *other = new QLineEdit(view);
    window.show();
    int dismissed = 0;
    int ended = 0;
    view->dismissingBlock = [&] { ++dismissed; };
    view->touchEndedBlock = [&] { ++ended; };

    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);
    touch(view);
    EXPECT_EQ(window.focusWidget(), nullptr);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(ended, 1);

    // With no field in edit only the touch's end is told.
    touch(view);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(ended, 2);
    Q_UNUSED(other)
}

} // namespace
} // namespace velloria
