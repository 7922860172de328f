/*
 * Checks focus rings. Controls that paint their own ring must show ring-coloured pixels only while
 * focused. Plain widgets get a FocusFollower from the window that rings them only after keyboard
 * focus. ShownWindow puts a vertical layout on a root screen so that added widgets are laid out
 * and shown, and ringPixels counts the pixels of a widget's grab that lie near FocusRing::color().
 */
#include "editor/screens/editor_options_cv_cell.h"
#include "platform/screens/focus_follower.h"
#include "platform/screens/focus_ring.h"
#include "platform/screens/screen.h"
#include "platform/screens/window.h"
#include "settings/screens/settings_table_view_cell.h"
#include "ui/rounded_corner_button.h"
#include "ui/switch_button.h"

#include "wait.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

// The layout created on root is what add() relies on when it calls root->layout().
struct ShownWindow {
    ShownWindow()
    {
        root = new Screen;
        new QVBoxLayout(root);
        window.setRootScreen(root);
        window.makeKeyAndVisible();
    }
    QWidget *add(QWidget *widget)
    {
        root->layout()->addWidget(widget);
        widget->show();
        return widget;
    }

    Window window;
    Screen *root;
};

// A pixel counts when each of its channels is within 39 of the ring colour's. For a ring of (10,
// 100, 200), a pixel of (40, 130, 170) counts, while (60, 100, 200) does not, since its red
// differs by 50.
int ringPixels(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QColor ring = FocusRing::color();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - ring.red()) < 40 && qAbs(c.green() - ring.green()) < 40
                && qAbs(c.blue() - ring.blue()) < 40)
                ++count;
        }
    }
    return count;
}

// Our painted controls draw the ring themselves while they have focus, and only then.
TEST(FocusRing, PaintedControlsDrawTheRingWhileFocused)
{
    const struct {
        const char *name;
        std::function<QWidget *()> make;
    } cases[] = {
        {"rounded button", [] { return new RoundedCornerButton(u"Export"_s); }},
        {"switch", [] { return new SwitchButton; }},
        {"option cell",
         [] {
             auto *cell = new EditorOptionsCVCell;
             cell->fill(u"Add Text"_s, u"textformat"_s, QColor(), QColor());
             return cell;
         }},
        {"settings row", [] { return new SettingsTableViewCell; }},
    };
    for (const auto &c : cases) {
        ShownWindow shown;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        QWidget *control = shown.add(c.make());
        // Gives every control enough area that a drawn ring can exceed the threshold of 20 pixels.
        control->setMinimumSize(80, 40);
        test::drainEvents();
        // Each control must take focus from Tab but not from a click.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << c.name;
        EXPECT_FALSE(control->focusPolicy() & Qt::ClickFocus) << c.name << ": a click focuses it";
        EXPECT_TRUE(FocusRing::paintsOwnRing(control)) << c.name;
        // Unfocused, the grab must hold no pixel near the ring colour.
        EXPECT_EQ(ringPixels(control), 0) << c.name;
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << c.name;
        EXPECT_GT(ringPixels(control), 20) << c.name;
    }
}

// Plain widgets get the ring from the window's follower when focus came from the keyboard, not
// from a click; widgets that draw their own are left alone.
TEST(FocusRing, TheFollowerRingsKeyboardFocusOnly)
{
    ShownWindow shown;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    auto *field = static_cast<QLineEdit *>(shown.add(new QLineEdit));
    auto *button = static_cast<QPushButton *>(shown.add(new QPushButton(u"Save"_s)));
    QWidget *own = shown.add(new RoundedCornerButton(u"Export"_s));
    FocusFollower *follower = shown.window.focusFollower();
    ASSERT_NE(follower, nullptr);

    // Tab focus on a plain button makes the follower appear, and its rectangle, mapped into the
    // window, must contain the button's.
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitUntil([&] { return follower->isVisible(); }));
    EXPECT_EQ(follower->followed(), button);
    const QRect ringed(follower->mapTo(&shown.window, QPoint(0, 0)), follower->size());
    const QRect placed(button->mapTo(&shown.window, QPoint(0, 0)), button->size());
    EXPECT_TRUE(ringed.contains(placed));

    // Focus given by a mouse click clears the ring.
    field->setFocus(Qt::MouseFocusReason);
    test::drainEvents();
    EXPECT_EQ(follower->followed(), nullptr);
    EXPECT_FALSE(follower->isVisible());

    button->setFocus(Qt::BacktabFocusReason);
    test::drainEvents();
    EXPECT_EQ(follower->followed(), button);
    // The ring moves with its widget.
    shown.root->layout()->setContentsMargins(0, 60, 0, 0);
    ASSERT_TRUE(test::waitUntil([&] {
        const QRect now(button->mapTo(&shown.window, QPoint(0, 0)), button->size());
        return now.top() >= 60
            && QRect(follower->mapTo(&shown.window, QPoint(0, 0)), follower->size()).contains(now);
    }));

    // A control that paints its own ring is not followed, even when focus comes from Tab.
    own->setFocus(Qt::TabFocusReason);
    test::drainEvents();
    EXPECT_EQ(follower->followed(), nullptr);
    EXPECT_FALSE(follower->isVisible());
}

} // namespace
