/*
 * Checks how a sticker item's geometry fits together. bounds() reports an untransformed size at
 * (0, 0), which the item lays out centred on its origin. center is its position in the parent, the
 * sticker transform acts about that centre, and frame is the axis-aligned box of the transformed
 * bounds. Tests cover setting a frame with and without a transform, negative sizes, setters that
 * neither clamp nor signal an edit, a content item sized to the bounds, replacement of that
 * content, and lookup by qgraphicsitem_cast.
 */
#include "platform/screens/sticker_view.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using velloria::StickerContent;
using velloria::StickerView;

namespace {

void expectRectNear(const QRectF &actual, const QRectF &expected)
{
    // The tolerance absorbs floating-point rounding from the transforms, such as the sqrt(2) in
    // the eighth-turn case.
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << "height";
}

QTransform rotation(qreal degrees)
{
    return QTransform().rotate(degrees);
}

// A content item that records the sizes it is told and paints nothing.
class SizedContent : public QGraphicsObject, public StickerContent {
public:
    // Each size the sticker hands over is appended, so a test can read the latest size and see
    // that one was given at all.
    void setContentSize(QSizeF size) override { sizes.append(size); }
    QRectF boundingRect() const override
    {
        // The reported rect starts at the item's origin with the last size given, and it is empty
        // before any size arrives.
        return sizes.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), sizes.last());
    }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    QList<QSizeF> sizes;
};

struct FrameCase {
    const char *name;
    QTransform transform;
    QRectF expectedFrame;
};

} // namespace

// A 100 x 50 sticker centred on (60, 45) under several transforms.
TEST(StickerViewGeometryTest, FrameIsTheBoundingBoxOfTheTransformedBoundsAboutTheCentre)
{
    // A 45-degree turn of a 100 x 50 rectangle has a square bounding box of side (100 + 50) /
    // sqrt(2), about 106.07, centred on (60, 45).
    const qreal diagonal = 150.0 / std::sqrt(2.0);
    // A quarter turn swaps the sides about the centre, giving 50 x 100 at (60 - 25, 45 - 50) =
    // (35, -5). Scaling by two gives 200 x 100 at (-40, -5). The translation shifts only the
    // frame, by (5, -3), while center() stays at (60, 45).
    const FrameCase cases[] = {
        {"identity", QTransform(), QRectF(10, 20, 100, 50)},
        {"quarter turn", rotation(90), QRectF(35, -5, 50, 100)},
        {"eighth turn", rotation(45), QRectF(60 - diagonal / 2, 45 - diagonal / 2, diagonal, diagonal)},
        {"scaled twice", QTransform::fromScale(2, 2), QRectF(-40, -5, 200, 100)},
        {"translated", QTransform::fromTranslate(5, -3), QRectF(15, 17, 100, 50)},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        StickerView sticker(QRectF(10, 20, 100, 50));
        sticker.setStickerTransform(c.transform);
        expectRectNear(sticker.frame(), c.expectedFrame);
        // Neither bounds nor centre changes with the transform; only the frame does.
        expectRectNear(sticker.bounds(), QRectF(0, 0, 100, 50));
        EXPECT_EQ(sticker.center(), QPointF(60, 45));
        // What Qt draws and hit-tests is the same rectangle.
        expectRectNear(sticker.mapRectToParent(sticker.boundingRect()), c.expectedFrame);
    }
}

TEST(StickerViewGeometryTest, RotationReadsBackAsAtan2InTheHalfOpenTurn)
{
    const struct {
        QTransform transform;
        qreal degrees;
    } cases[] = {
        {QTransform(), 0},
        {rotation(30), 30},
        {rotation(180), 180},
        {rotation(200), -160},
        {rotation(-90), -90},
        {rotation(30) * QTransform::fromScale(2, 2), 30},
    };
    for (const auto &c : cases) {
        StickerView sticker(QRectF(0, 0, 10, 10));
        sticker.setStickerTransform(c.transform);
        // The angle comes from atan2 and lies in (-180, 180], so 200 degrees reads back as -160,
        // and a uniform scale leaves the angle unchanged.
        EXPECT_NEAR(sticker.rotationDegrees(), c.degrees, 1e-9);
    }
}

TEST(StickerViewGeometryTest, SetFrameWithIdentitySetsCentreAndSize)
{
    StickerView sticker(QRectF(0, 0, 10, 10));
    // With no transform the centre is the frame's middle, (30 + 60, 40 + 30) = (90, 70), which is
    // also pos().
    sticker.setFrame(QRectF(30, 40, 120, 60));
    EXPECT_EQ(sticker.center(), QPointF(90, 70));
    EXPECT_EQ(sticker.bounds(), QRectF(0, 0, 120, 60));
    EXPECT_EQ(sticker.frame(), QRectF(30, 40, 120, 60));
    EXPECT_EQ(sticker.pos(), QPointF(90, 70));
}

TEST(StickerViewGeometryTest, NegativeSizesAreNormalised)
{
    StickerView made(QRectF(300, 10, -200, 50));
    // A width of -200 starting at x 300 normalises to x 100 with width 200.
    EXPECT_EQ(made.frame(), QRectF(100, 10, 200, 50));
    EXPECT_EQ(made.bounds(), QRectF(0, 0, 200, 50));

    StickerView sticker(QRectF(0, 0, 10, 10));
    sticker.setFrame(QRectF(50, 60, 20, -40));
    // A height of -40 starting at y 60 becomes y 20 with height 40.
    EXPECT_EQ(sticker.frame(), QRectF(50, 20, 20, 40));
    sticker.setBounds(QRectF(0, 0, -30, 10));
    EXPECT_EQ(sticker.bounds(), QRectF(0, 0, 30, 10));
}

TEST(StickerViewGeometryTest, SetFrameWhileTransformedKeepsSizeAndMovesTheCentre)
{
    StickerView sticker(QRectF(10, 20, 100, 50));
    sticker.setStickerTransform(rotation(90));
    const QRectF frame = sticker.frame();
    // Moving the rotated frame by (1, -1) keeps bounds and transform and moves the centre from
    // (60, 45) to (61, 44).
    sticker.setFrame(frame.translated(1, -1));
    EXPECT_EQ(sticker.bounds(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(sticker.stickerTransform(), rotation(90));
    EXPECT_NEAR(sticker.center().x(), 61, 1e-9);
    EXPECT_NEAR(sticker.center().y(), 44, 1e-9);

    // The move buttons' sequence: identity, move the frame, restore the transform.
    sticker.setStickerTransform(QTransform());
    // Under identity the frame moves down by one, taking the centre's y from 44 to 45, and
    // restoring the turn keeps it there.
    sticker.setFrame(sticker.frame().translated(0, 1));
    sticker.setStickerTransform(rotation(90));
    EXPECT_NEAR(sticker.center().y(), 45, 1e-9);
    EXPECT_EQ(sticker.bounds(), QRectF(0, 0, 100, 50));
}

TEST(StickerViewGeometryTest, SettersNeverClampNorReportAnEdit)
{
    QGraphicsScene scene;
    auto *canvas = scene.addRect(QRectF(0, 0, 375, 530.25));
    auto *sticker = new StickerView(QRectF(10, 10, 50, 50), canvas);
    QSignalSpy edited(sticker, &StickerView::geometryEdited);

    sticker->setBounds(QRectF(7, 7, 3, 2));
    sticker->setCenter(QPointF(-500, 900));
    sticker->setStickerTransform(rotation(10));
    // None of these calls clamps to the 375-wide canvas, even though
    // preventsPositionOutsideSuperview is on; the last frame puts the centre past x 900.
    sticker->setFrame(QRectF(1000, 1000, 1, 1));

    EXPECT_EQ(sticker->bounds(), QRectF(0, 0, 3, 2));
    EXPECT_TRUE(sticker->preventsPositionOutsideSuperview());
    EXPECT_GT(sticker->center().x(), 900);
    // Programmatic changes emit no geometryEdited.
    EXPECT_EQ(edited.count(), 0);
}

TEST(StickerViewGeometryTest, ContentFillsTheBoundsAndFollowsThem)
{
    StickerView sticker(QRectF(10, 20, 100, 50));
    auto *content = new SizedContent;
    sticker.setContentItem(content);

    EXPECT_EQ(content->parentItem(), &sticker);
    ASSERT_FALSE(content->sizes.isEmpty());
    // The content is sized to the bounds as soon as it is set, and its rect maps back to exactly
    // the sticker's frame.
    EXPECT_EQ(content->sizes.last(), QSizeF(100, 50));
    const auto contentRect = [&] {
        return sticker.mapRectToParent(content->mapRectToParent(content->boundingRect()));
    };
    EXPECT_EQ(contentRect(), QRectF(10, 20, 100, 50));

    sticker.setBounds(QRectF(0, 0, 40, 30));
    EXPECT_EQ(content->sizes.last(), QSizeF(40, 30));
    // Shrinking the bounds to 40 x 30 about the unchanged centre (60, 45) puts the content at (60
    // - 20, 45 - 15) = (40, 30).
    EXPECT_EQ(contentRect(), QRectF(40, 30, 40, 30));

    sticker.setStickerTransform(rotation(90));
    // The content turns with the sticker, so after a quarter turn it covers the frame.
    expectRectNear(contentRect(), sticker.frame());
}

TEST(StickerViewGeometryTest, ReplacingTheContentDeletesTheOldItem)
{
    StickerView sticker(QRectF(0, 0, 10, 10));
    QPointer<SizedContent> first = new SizedContent;
    sticker.setContentItem(first);
    // Setting the same item again keeps it alive.
    sticker.setContentItem(first);
    EXPECT_FALSE(first.isNull());

    auto *second = new SizedContent;
    sticker.setContentItem(second);
    // The previous content is deleted once a different item takes its place.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(sticker.contentItem(), second);

    // A plain item without the size interface is placed at the bounds' top-left.
    auto *plain = new QGraphicsRectItem(QRectF(0, 0, 10, 10));
    sticker.setContentItem(plain);
    // The 10 x 10 bounds are centred on the origin, so their top-left is (-5, -5).
    EXPECT_EQ(plain->pos(), QPointF(-5, -5));
}

TEST(StickerViewGeometryTest, IsFoundByItemCast)
{
    QGraphicsScene scene;
    QGraphicsItem *sticker = new StickerView(QRectF(0, 0, 10, 10));
    scene.addItem(sticker);
    QGraphicsItem *other = scene.addRect(QRectF(0, 0, 10, 10));
    // The cast succeeds for the sticker and fails for a plain rect item.
    EXPECT_EQ(qgraphicsitem_cast<StickerView *>(sticker), sticker);
    EXPECT_EQ(qgraphicsitem_cast<StickerView *>(other), nullptr);
}
