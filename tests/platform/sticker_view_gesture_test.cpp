/*
 * Drives sticker editing through a real QGraphicsView at zoom 1 and 2.5, sending mouse and touch
 * input to its viewport. The fixture builds a white canvas holding one 100 x 100 sticker with
 * content and a recording delegate, then maps canvas points to viewport pixels for every event.
 * Tests cover dragging the body with and without clamping to the canvas, taps and double taps, and
 * the resize, rotate and delete handles. They also cover handles that keep a fixed size on screen
 * and take no input when hidden, a delegate that deletes the sticker mid-callback, and one- and
 * two-finger touch gestures.
 */
#include "platform/screens/sticker_view.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using velloria::StickerView;
using velloria::StickerViewDelegate;

namespace {

// Logs each delegate callback as a short word, so a test compares the whole sequence as one string
// such as "begin end".
class RecordingStickerDelegate : public StickerViewDelegate {
public:
    void stickerViewDidBeginEditing(StickerView *) override { calls.append(QStringLiteral("begin")); }
    void stickerViewDidEndEditing(StickerView *) override { calls.append(QStringLiteral("end")); }
    void stickerViewDeleteButtonTap(StickerView *sticker) override
    {
        calls.append(QStringLiteral("delete"));
        // onDelete is optional and lets a test act from inside the delete callback, including
        // deleting the sticker.
        if (onDelete)
            onDelete(sticker);
    }
    void stickerViewDidCustomButtonTap(StickerView *) override { calls.append(QStringLiteral("custom")); }
    std::string log() const { return calls.join(u' ').toStdString(); }

    QStringList calls;
    std::function<void(StickerView *)> onDelete;
};

// A canvas of 375 x 530.25 points shown by a view at a zoom, with one selected 100 x 100 sticker
// centred on (150, 150) over a content item that covers it. Input is sent to the view's viewport
// as a window system would.
class StickerGestureTest : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override
    {
        // A white fill lets the painted-handle test tell dark handle pixels from the light
        // background.
        canvas = scene.addRect(QRectF(0, 0, 375, 530.25), Qt::NoPen, Qt::white);
        sticker = new StickerView(QRectF(100, 100, 100, 100), canvas);
        sticker->setContentItem(new QGraphicsRectItem(QRectF(0, 0, 100, 100)));
        sticker->setDelegate(&delegate);
        view.setScene(&scene);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setFrameShape(QFrame::NoFrame);
        // The zoom scales the view, and the size is rounded up so the whole canvas fits with the
        // scroll bars off.
        view.setTransform(QTransform::fromScale(zoom(), zoom()));
        view.resize(qCeil(375 * zoom()), qCeil(530.25 * zoom()));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    qreal zoom() const { return GetParam(); }
    QPointF toViewport(const QPointF &canvasPos) const
    {
        // Maps canvas to scene through the canvas item, then scene to viewport pixels through the
        // view's transform.
        return view.viewportTransform().map(canvas->mapToScene(canvasPos));
    }

    void mouse(QEvent::Type type, const QPointF &canvasPos, Qt::MouseButtons buttons)
    {
        QWidget *viewport = view.viewport();
        const QPointF local = toViewport(canvasPos);
        // Moves carry no triggering button, while press and release name the left button. buttons
        // is the state held after the event, so a release passes none.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void press(const QPointF &p) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton); }
    void release(const QPointF &p) { mouse(QEvent::MouseButtonRelease, p, Qt::NoButton); }
    void click(const QPointF &p)
    {
        press(p);
        release(p);
    }
    // Presses at one canvas point, moves to another in a few steps and releases there.
    void drag(const QPointF &from, const QPointF &to)
    {
        press(from);
        // Four intermediate moves are sent, the last landing on the release point.
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * step / 4.0, Qt::LeftButton);
        release(to);
    }

    QGraphicsItem *handleNear(const QPointF &localCorner) const
    {
        for (QGraphicsItem *child : sticker->childItems()) {
            // Handles are the children that ignore transformations, and they are told apart by
            // their local position, a corner of the bounds.
            if ((child->flags() & QGraphicsItem::ItemIgnoresTransformations) && child->pos() == localCorner)
                return child;
        }
        return nullptr;
    }
    // Handle positions on the canvas: delete at the top-left corner of the bounds, rotate at the
    // top-right, resize at the bottom-right, wherever the transform takes those corners.
    QPointF corner(qreal sx, qreal sy) const
    {
        const QSizeF size = sticker->bounds().size();
        // Local coordinates centre the bounds on the item's origin, so (±width/2, ±height/2) are
        // its corners, and mapToParent applies both position and sticker transform.
        return sticker->mapToParent(QPointF(sx * size.width() / 2, sy * size.height() / 2));
    }
    QPointF deleteHandle() const { return corner(-1, -1); }
    QPointF rotateHandle() const { return corner(1, -1); }
    QPointF resizeHandle() const { return corner(1, 1); }

    QGraphicsScene scene;
    QGraphicsView view;
    QGraphicsRectItem *canvas = nullptr;
    StickerView *sticker = nullptr;
    RecordingStickerDelegate delegate;
};

void expectPointNear(const QPointF &actual, const QPointF &expected, qreal tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
}

// Touch that no item takes must not come back as mouse input, which the sticker also handles.
class NoMouseFromTouch {
public:
    // The attribute is switched back on at destruction, so later tests get mouse synthesis again.
    NoMouseFromTouch() { QCoreApplication::setAttribute(Synthesize, false); }
    ~NoMouseFromTouch() { QCoreApplication::setAttribute(Synthesize, true); }

private:
    static constexpr Qt::ApplicationAttribute Synthesize = Qt::AA_SynthesizeMouseForUnhandledTouchEvents;
};

} // namespace

TEST_P(StickerGestureTest, DraggingTheBodyMovesTheCentreAndReportsEditing)
{
    QSignalSpy edited(sticker, &StickerView::geometryEdited);
    QSignalSpy tapped(sticker, &StickerView::tapped);
    drag(QPointF(150, 150), QPointF(190, 130));

    // The tolerance is one viewport pixel in canvas units, 1 / zoom.
    expectPointNear(sticker->center(), QPointF(190, 130), 1.0 / zoom());
    EXPECT_EQ(sticker->bounds(), QRectF(0, 0, 100, 100));
    EXPECT_GE(edited.count(), 1);
    EXPECT_EQ(tapped.count(), 0);
    // One drag brackets all its moves in a single begin and end.
    EXPECT_EQ(delegate.log(), "begin end");
}

TEST_P(StickerGestureTest, DraggingOutsideTheCanvasIsStoppedAtItsEdgeOnlyWhenAsked)
{
    drag(QPointF(150, 150), QPointF(-200, 700));
    // The target (-200, 700) lies left of and below the 375 x 530.25 canvas, so the centre stops
    // exactly at the corner (0, 530.25).
    expectPointNear(sticker->center(), QPointF(0, 530.25), 1e-9);

    sticker->setPreventsPositionOutsideSuperview(false);
    drag(sticker->center(), QPointF(-50, 560));
    // With clamping off, the centre follows the pointer beyond the canvas.
    expectPointNear(sticker->center(), QPointF(-50, 560), 1.0 / zoom());
}

TEST_P(StickerGestureTest, ATapIsAPressAndReleaseThatStaysPut)
{
    QSignalSpy tapped(sticker, &StickerView::tapped);
    QSignalSpy doubleTapped(sticker, &StickerView::doubleTapped);
    QSignalSpy edited(sticker, &StickerView::geometryEdited);

    press(QPointF(150, 150));
    // A move of one screen pixel still counts as staying put, and the centre does not change at
    // all.
    mouse(QEvent::MouseMove, QPointF(150, 150) + QPointF(1, 1) / zoom(), Qt::LeftButton);
    release(QPointF(150, 150) + QPointF(1, 1) / zoom());

    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(doubleTapped.count(), 0);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(sticker->center(), QPointF(150, 150));
    // A tap is not an edit, so the delegate hears nothing.
    EXPECT_EQ(delegate.log(), "");
}

// Window systems deliver the second press of a double click either as a double-click event alone
// or as a press followed by a double-click event; both give one tap and then one double tap.
TEST_P(StickerGestureTest, ADoubleTapSendsTapThenDoubleTap)
{
    const QList<QList<QEvent::Type>> secondPresses = {
        {QEvent::MouseButtonDblClick},
        {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick},
    };
    for (const auto &secondPress : secondPresses) {
        QStringList order;
        // The connections are made and dropped in each round, so each round's order list collects
        // only its own signals.
        const auto a = QObject::connect(sticker, &StickerView::tapped,
                                        [&] { order.append(QStringLiteral("tap")); });
        const auto b = QObject::connect(sticker, &StickerView::doubleTapped,
                                        [&] { order.append(QStringLiteral("double")); });
        const QPointF at(130, 170);
        // The first click gives the tap, and the second press in either form gives the double tap.
        click(at);
        for (QEvent::Type type : secondPress)
            mouse(type, at, Qt::LeftButton);
        release(at);
        EXPECT_EQ(order, QStringList({QStringLiteral("tap"), QStringLiteral("double")}));
        QObject::disconnect(a);
        QObject::disconnect(b);
    }
}

TEST_P(StickerGestureTest, TheResizeHandleScalesAboutTheCentreKeepingTheAspect)
{
    sticker->setBounds(QRectF(0, 0, 100, 50));
    QSignalSpy edited(sticker, &StickerView::geometryEdited);
    const QPointF grip = resizeHandle();
    // For 100 x 50 bounds the grip sits at (200, 175), and the target is 1.5 times as far from the
    // centre, (225, 187.5), so the bounds grow to 150 x 75 about a fixed centre.
    drag(grip, QPointF(150, 150) + (grip - QPointF(150, 150)) * 1.5);

    EXPECT_NEAR(sticker->bounds().width(), 150, 2.0 / zoom());
    EXPECT_NEAR(sticker->bounds().height(), 75, 1.0 / zoom());
    EXPECT_EQ(sticker->center(), QPointF(150, 150));
    EXPECT_GE(edited.count(), 1);
    EXPECT_EQ(delegate.log(), "begin end");
}

TEST_P(StickerGestureTest, ResizingStopsAtTheGestureMinimum)
{
    sticker->setBounds(QRectF(0, 0, 100, 50));
    // Dragging almost onto the centre would shrink the sticker to nearly nothing; the shorter side
    // stops at the minimum, and keeping the 2:1 aspect makes the width 40.
    drag(resizeHandle(), QPointF(150.5, 150.5));
    EXPECT_NEAR(sticker->bounds().width(), 40, 1e-9);
    EXPECT_NEAR(sticker->bounds().height(), StickerView::MinimumGestureSide, 1e-9);
}

TEST_P(StickerGestureTest, TheResizeHandleFollowsARotatedCorner)
{
    // Under a quarter turn the local corner (50, 50) lands at (100, 200) on the canvas.
    sticker->setStickerTransform(QTransform().rotate(90));
    const QPointF grip = resizeHandle();
    EXPECT_NEAR(grip.x(), 100, 1e-9);
    // The target lies twice as far from the centre, doubling the width to 200 while the turn stays
    // as it was.
    drag(grip, QPointF(150, 150) + (grip - QPointF(150, 150)) * 2);
    EXPECT_NEAR(sticker->bounds().width(), 200, 2.0 / zoom());
    EXPECT_EQ(sticker->stickerTransform(), QTransform().rotate(90));
}

TEST_P(StickerGestureTest, TheRotationHandleTurnsAboutTheCentreKeepingScale)
{
    sticker->setStickerTransform(QTransform::fromScale(1.5, 1.5));
    QSignalSpy edited(sticker, &StickerView::geometryEdited);
    // From the top-right corner to the bottom-right one: a quarter turn clockwise on screen.
    const QPointF grip = rotateHandle();
    // At scale 1.5 the grip is at (225, 75), and the target (225, 225) mirrors it across the
    // centre's row. Because y grows downward, that is a quarter turn clockwise.
    drag(grip, QPointF(150 + (grip.x() - 150), 150 + (150 - grip.y())));

    EXPECT_NEAR(sticker->rotationDegrees(), 90, 1.0);
    const QTransform t = sticker->stickerTransform();
    // The length of the transform's first row is its scale, which must stay 1.5.
    EXPECT_NEAR(std::hypot(t.m11(), t.m12()), 1.5, 1e-9);
    EXPECT_EQ(sticker->center(), QPointF(150, 150));
    EXPECT_EQ(sticker->bounds(), QRectF(0, 0, 100, 100));
    EXPECT_GE(edited.count(), 1);
    EXPECT_EQ(delegate.log(), "begin end");
}

TEST_P(StickerGestureTest, TheDeleteHandleAsksTheDelegate)
{
    QSignalSpy tapped(sticker, &StickerView::tapped);
    // A click on the delete handle goes to the delegate and does not count as a tap on the
    // sticker.
    click(deleteHandle());
    EXPECT_EQ(delegate.log(), "delete");
    EXPECT_EQ(tapped.count(), 0);

    // Pressing it and sliding away is not a tap.
    delegate.calls.clear();
    // Sliding 40 points off before release cancels the handle press.
    drag(deleteHandle(), deleteHandle() + QPointF(-40, -40));
    EXPECT_EQ(delegate.log(), "");
}

TEST_P(StickerGestureTest, ADelegateMayDeleteTheStickerFromTheDeleteTap)
{
    QPointer<StickerView> watched = sticker;
    delegate.onDelete = [](StickerView *s) { delete s; };
    click(deleteHandle());
    EXPECT_TRUE(watched.isNull());
    // After the delete the canvas is the scene's only item, so the sticker, its handles and its
    // content are all gone.
    EXPECT_EQ(scene.items().size(), 1);
}

TEST_P(StickerGestureTest, HiddenHandlesTakeNoInput)
{
    sticker->hideEditingHandles();
    EXPECT_FALSE(sticker->editingHandlesShown());
    // This point is six screen pixels up and left of the corner, outside the 100 x 100 body but
    // within reach of the 36-pixel handle.
    const QPointF outsideCorner = deleteHandle() - QPointF(6, 6) / zoom();
    click(outsideCorner);
    // The drag starts four screen pixels beyond the resize corner.
    drag(resizeHandle() + QPointF(4, 4) / zoom(), QPointF(300, 300));
    EXPECT_EQ(delegate.log(), "");
    EXPECT_EQ(sticker->bounds(), QRectF(0, 0, 100, 100));

    sticker->showEditingHandles();
    click(outsideCorner);
    // Shown again, the same point reaches the delete handle.
    EXPECT_EQ(delegate.log(), "delete");
}

TEST_P(StickerGestureTest, HandlesKeepTheirSizeOnScreen)
{
    QGraphicsItem *handle = handleNear(QPointF(-50, -50));
    ASSERT_NE(handle, nullptr);
    const QRectF onScreen = handle->deviceTransform(view.viewportTransform()).mapRect(handle->boundingRect());
    // The handle ignores the zoom, so it measures 36 by 36 viewport pixels at every zoom.
    EXPECT_NEAR(onScreen.width(), 36, 1e-6);
    EXPECT_NEAR(onScreen.height(), 36, 1e-6);

    // Painted: the disc reaches about 12 pixels from the corner, whatever the zoom.
    const QImage shot = view.grab().toImage();
    const QPoint centre = toViewport(deleteHandle()).toPoint();
    // Offsets of 7 and 11 on both axes lie about 9.9 and 15.6 pixels from the corner, on either
    // side of the disc's edge.
    const QColor inside = shot.pixelColor(centre + QPoint(-7, -7));
    const QColor outside = shot.pixelColor(centre + QPoint(-11, -11));
    EXPECT_LT(inside.lightness(), 100) << "zoom " << zoom();
    EXPECT_GT(outside.lightness(), 200) << "zoom " << zoom();
}

TEST_P(StickerGestureTest, ASingleFingerDragsAndTaps)
{
    // Mouse synthesis is off, so only the touch path can move the sticker.
    const NoMouseFromTouch touchOnly;
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QWidget *viewport = view.viewport();
    QSignalSpy tapped(sticker, &StickerView::tapped);
    QSignalSpy doubleTapped(sticker, &StickerView::doubleTapped);

    // Touch points are rounded to whole viewport pixels, which the one-pixel tolerance covers.
    QTest::touchEvent(viewport, device.get()).press(0, toViewport(QPointF(150, 150)).toPoint());
    for (int step = 1; step <= 4; ++step)
        QTest::touchEvent(viewport, device.get()).move(0, toViewport(QPointF(150 + 10 * step, 150)).toPoint());
    QTest::touchEvent(viewport, device.get()).release(0, toViewport(QPointF(190, 150)).toPoint());

    expectPointNear(sticker->center(), QPointF(190, 150), 1.0 / zoom());
    EXPECT_EQ(delegate.log(), "begin end");
    EXPECT_EQ(tapped.count(), 0);

    const QPoint at = toViewport(QPointF(190, 150)).toPoint();
    // Two quick touches at the same point give one tap and then one double tap, as with the mouse.
    for (int i = 0; i < 2; ++i) {
        QTest::touchEvent(viewport, device.get()).press(0, at);
        QTest::touchEvent(viewport, device.get()).release(0, at);
    }
    EXPECT_EQ(tapped.count(), 1);
    EXPECT_EQ(doubleTapped.count(), 1);
}

TEST_P(StickerGestureTest, AFingerOnTheResizeHandleResizes)
{
    const NoMouseFromTouch touchOnly;
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QWidget *viewport = view.viewport();
    // Touch point ids need not start at zero.
    QTest::touchEvent(viewport, device.get()).press(3, toViewport(resizeHandle()).toPoint());
    // The grip is at (200, 200), and the target (225, 225) is 1.5 times as far from the centre,
    // giving a width of 150.
    QTest::touchEvent(viewport, device.get()).move(3, toViewport(QPointF(225, 225)).toPoint());
    QTest::touchEvent(viewport, device.get()).release(3, toViewport(QPointF(225, 225)).toPoint());

    EXPECT_NEAR(sticker->bounds().width(), 150, 2.0 / zoom());
    EXPECT_EQ(delegate.log(), "begin end");
}

TEST_P(StickerGestureTest, TwoFingersPinchAndTurnAboutTheirMidpoint)
{
    const NoMouseFromTouch touchOnly;
    std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QWidget *viewport = view.viewport();
    QSignalSpy tapped(sticker, &StickerView::tapped);
    const auto at = [&](qreal x, qreal y) { return toViewport(QPointF(x, y)).toPoint(); };

    // The fingers start 40 apart, with their midpoint at (150, 150).
    QTest::touchEvent(viewport, device.get()).press(0, at(130, 150));
    // A finger that stays put is sent as moved in place: QtTest's stationary points carry no position.
    QTest::touchEvent(viewport, device.get()).move(0, at(130, 150)).press(1, at(170, 150));
    // Twice as far apart, turned a quarter turn clockwise, the midpoint moved by (10, 20).
    QTest::touchEvent(viewport, device.get()).move(0, at(160, 130)).move(1, at(160, 210));
    // Finger 1 lifts where it stood, so the pinch ends 80 apart with its midpoint at (160, 170).
    QTest::touchEvent(viewport, device.get()).move(0, at(160, 130)).release(1, at(160, 210));
    // The finger left behind drags on.
    QTest::touchEvent(viewport, device.get()).move(0, at(170, 130));
    // The lone finger's move of 10 to the right has carried the centre from (160, 170) to (170,
    // 170).
    QTest::touchEvent(viewport, device.get()).release(0, at(170, 130));

    const qreal pixel = 1.0 / zoom();
    // Doubling the finger distance from 40 to 80 doubles the width to 200, and the tolerance
    // allows a few pixels of rounding.
    EXPECT_NEAR(sticker->bounds().width(), 200, 6 * pixel);
    EXPECT_NEAR(sticker->rotationDegrees(), 90, 2.0);
    expectPointNear(sticker->center(), QPointF(170, 170), 2 * pixel);
    EXPECT_EQ(delegate.log(), "begin end");
    EXPECT_EQ(tapped.count(), 0);
}

// The name generator gives each zoom a test name without a dot, because gtest names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Zooms, StickerGestureTest, ::testing::Values(1.0, 2.5),
                         [](const ::testing::TestParamInfo<qreal> &info) {
                             return info.param == 1.0 ? std::string("Zoom1") : std::string("Zoom2_5");
                         });
