/*
 * Checks two widgets that clip to a corner radius by rendering a blue backdrop that holds them and
 * reading single pixels. A red pixel means the widget painted there; blue means it was cut away.
 * Each test starts at radius 0, sets a radius, then sets it back to 0.
 */
#include "ui/corner_view.h"
#include "ui/rounded_corner_button.h"

#include <QWidget>

#include <gtest/gtest.h>

using velloria::CornerView;
using velloria::RoundedCornerButton;

namespace {

const QColor Backdrop(0, 0, 255);
const QColor Content(255, 0, 0);

void fill(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A blue backdrop holding the widget under test at (10, 10); pixels are read from what the
// backdrop renders, so a corner the widget does not paint shows blue.
class StyledViewTest : public ::testing::Test {
protected:
    StyledViewTest() { fill(&backdrop, Backdrop); }

    // Grabbing the backdrop renders its children too, so points are in backdrop coordinates.
    QColor pixel(const QPoint &at) { return backdrop.grab().toImage().pixelColor(at); }

    QWidget backdrop;
};

} // namespace

TEST_F(StyledViewTest, ARoundedButtonMadeInCodeStartsSquareAndClipsToItsRadius)
{
    backdrop.resize(200, 100);
    auto *button = new RoundedCornerButton(QStringLiteral("Generate"), &backdrop);
    button->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0); border: none;"));
    button->setGeometry(10, 10, 120, 50);
    EXPECT_EQ(button->cornerRadius(), 0);

    // (10, 10) and (129, 59) are the button's first and last pixels: 10 + 120 − 1 and 10 + 50 − 1.
    EXPECT_EQ(pixel(QPoint(10, 10)), Content);
    EXPECT_EQ(pixel(QPoint(129, 59)), Content);

    button->setCornerRadius(20);
    EXPECT_EQ(button->cornerRadius(), 20);
    EXPECT_EQ(pixel(QPoint(10, 10)), Backdrop);
    EXPECT_EQ(pixel(QPoint(129, 59)), Backdrop);
    // The horizontal middle, two pixels below the top, lies between the rounded corners.
    EXPECT_EQ(pixel(QPoint(70, 12)), Content);

    button->setCornerRadius(0);
    EXPECT_EQ(pixel(QPoint(10, 10)), Content);
}

TEST_F(StyledViewTest, ACornerViewMasksItsChildrenOnlyWhileTheRadiusIsPositive)
{
    backdrop.resize(300, 200);
    auto *view = new CornerView(&backdrop);
    view->setGeometry(10, 10, 100, 60);
    auto *child = new QWidget(view);
    fill(child, Content);
    child->setGeometry(0, 0, 100, 60);
    EXPECT_EQ(view->cornerRadius(), 0);
    EXPECT_FALSE(view->masksToBounds());
    EXPECT_EQ(pixel(QPoint(10, 10)), Content);

    view->setCornerRadius(15);
    EXPECT_TRUE(view->masksToBounds());
    EXPECT_EQ(pixel(QPoint(10, 10)), Backdrop);
    EXPECT_EQ(pixel(QPoint(60, 40)), Content);

    // The mask follows the bounds.
    view->resize(200, 120);
    // The child grows too, so without the mask the new corner would be red.
    child->resize(200, 120);
    // (209, 129) is the grown view's last pixel: 10 + 200 − 1 and 10 + 120 − 1.
    EXPECT_EQ(pixel(QPoint(209, 129)), Backdrop);
    EXPECT_EQ(pixel(QPoint(109, 69)), Content);

    view->setCornerRadius(0);
    EXPECT_EQ(view->cornerRadius(), 0);
    EXPECT_FALSE(view->masksToBounds());
    // At radius 0 the mask is emptied, not left square.
    EXPECT_TRUE(view->mask().isEmpty());
    EXPECT_EQ(pixel(QPoint(10, 10)), Content);
    EXPECT_EQ(pixel(QPoint(209, 129)), Content);
}
