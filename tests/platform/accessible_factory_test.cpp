/*
 * Checks the accessibility layer that installAccessibleFactory puts in place. It covers the role,
 * name, description and state that assistive tools see for tab bars, for cells that declare a role
 * through the AccessibleRole class info, and for widgets given a press handler. Each test queries
 * interfaces with QAccessible::queryAccessibleInterface and triggers the standard press action
 * through press. It then waits on the event loop, because a press is expected to act on a later
 * turn, as a click would. A widget with no declared role is expected to keep Qt's own interface.
 */
#include "platform/screens/accessible_factory.h"
#include "platform/screens/tab_bar.h"
#include "platform/screens/tappable_accessible.h"

#include "wait.h"

#include <QAccessible>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velloria::test {
namespace {

// A painted row that takes taps, as the cells of the screens are: an icon label, a title and a
// line under it.
class TappableRow : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("AccessibleRole", "RadioButton")
public:
    // The row holds an empty icon label, a title and a line under it. The test expects the title
    // as the Name, the line under it as the Description, and the empty label to be skipped.
    TappableRow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(this)); // the icon: a picture, no text
        layout->addWidget(new QLabel(QStringLiteral("PNG"), this));
        layout->addWidget(new QLabel(QStringLiteral("Best Image with transparency."), this));
    }
    // Counted by the test's connection to tapped, not by the row itself.
    int taps = 0;

signals:
    // The signal the press action is expected to emit for this row.
    void tapped();
};

// The same row with no role declared: Qt's own plain interface serves it.
class UndeclaredRow : public QWidget {
    Q_OBJECT
signals:
    // This class has the same signal as TappableRow, so only the missing class info tells the two
    // apart.
    void tapped();
};

// An ASSERT failure here returns only from press, not from the calling test. The check fails
// unless the interface offers the standard press action, and only then is that action triggered.
void press(QAccessibleInterface *control)
{
    ASSERT_TRUE(control->actionInterface());
    ASSERT_TRUE(control->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

class AccessibleFactory : public ::testing::Test {
protected:
    // The factory is installed before each test, so every interface queried in the test comes
    // through it.
    void SetUp() override { installAccessibleFactory(); }
};

TEST_F(AccessibleFactory, TabsArePageTabsNamedByTitleAndPressChoosesOne)
{
    TabBar bar;
    bar.setItems({{QStringLiteral("Templates"), {}}, {QStringLiteral("Settings"), {}}});
    bar.setSelectedIndex(0);
    int chosen = -1;
    // tapped carries the tab index. The value -1 stands for no tap yet, which keeps index 0 from
    // passing by accident.
    QObject::connect(&bar, &TabBar::tapped, [&](int index) { chosen = index; });
    bar.show();

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    QAccessibleInterface *templates = QAccessible::queryAccessibleInterface(bar.button(0));
    QAccessibleInterface *settings = QAccessible::queryAccessibleInterface(bar.button(1));
    EXPECT_EQ(templates->role(), QAccessible::PageTab);
    EXPECT_EQ(templates->text(QAccessible::Name), QStringLiteral("Templates"));
    EXPECT_TRUE(templates->state().selected);
    EXPECT_FALSE(settings->state().selected);

    // Pressing the Settings tab should emit tapped(1) on a later turn, hence the wait.
    press(settings);
    ASSERT_TRUE(waitUntil([&] { return chosen == 1; }));
}

TEST_F(AccessibleFactory, DeclaredCellIsNamedByItsTitleAndPressTapsIt)
{
    TappableRow row;
    QObject::connect(&row, &TappableRow::tapped, [&] { ++row.taps; });
    row.show();
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::RadioButton);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("PNG"));
    EXPECT_EQ(cell->text(QAccessible::Description), QStringLiteral("Best Image with transparency."));
    EXPECT_FALSE(cell->state().checked);

    // setSelected is expected to turn on both selected and checked for a cell with the RadioButton
    // role.
    TappableAccessible::setSelected(&row, true);
    EXPECT_TRUE(cell->state().selected);
    EXPECT_TRUE(cell->state().checked);

    press(cell);
    EXPECT_EQ(row.taps, 0) << "a press taps later, as a click would";
    ASSERT_TRUE(waitUntil([&] { return row.taps == 1; }));

    row.setEnabled(false);
    press(cell);
    // The queue is drained so that any tap wrongly queued by the press would have run before the
    // count is checked.
    drainEvents();
    EXPECT_EQ(row.taps, 1) << "a disabled cell takes no press";
}

TEST_F(AccessibleFactory, PressableWidgetRunsItsHandlerAndUndeclaredOnesKeepQtsInterface)
{
    QLabel send;
    send.setAccessibleName(QStringLiteral("Send"));
    int sent = 0;
    // A QLabel has no press action of its own; makePressable gives it the Button role and a
    // handler.
    TappableAccessible::makePressable(&send, QAccessible::Button, [&] { ++sent; });
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(&send);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Send"));
    press(button);
    ASSERT_TRUE(waitUntil([&] { return sent == 1; }));

    UndeclaredRow plain;
    // Client is the role that Qt's plain widget interface reports.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::Client);
}

} // namespace
} // namespace velloria::test

#include "accessible_factory_test.moc"
