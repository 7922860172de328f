/*
 * Puts a spinning overlay that swallows input over a widget and takes it off again. show() and
 * hide() post their work to the widget's event loop, guarded by a QPointer. The overlay is found
 * again only by its object name among direct children, which keeps one per widget. The view covers
 * its parent, follows its resizes and stays above children added later.
 */
#include "progress_overlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWidget>

namespace velloria {

namespace {

const QString OverlayName = QStringLiteral("velloria_progress_overlay");

// The overlay itself: covers its parent, eats input and paints the spinner.
class ProgressOverlayView : public QWidget {
public:
    explicit ProgressOverlayView(QWidget *over) : QWidget(over), m_spin(new QVariantAnimation(this))
    {
        setObjectName(OverlayName);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_NoMousePropagation);
        setGeometry(over->rect());
        over->installEventFilter(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(900);
        // Loops forever, one 0 to 360 turn every 900 ms.
        m_spin->setLoopCount(-1);
        QObject::connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_angle = v.toReal();
            update();
        });
        m_spin->start();
        raise();
        QWidget::show();
        // With strong focus held here, key presses land on the overlay and are swallowed.
        setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget()) {
            if (event->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            else if (event->type() == QEvent::ChildAdded)
                raise();
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QColor(0, 0, 0, 70));
        const QRectF box(QPointF(0, 0), QSizeF(84, 84));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 30, 225));
        painter.drawRoundedRect(box.translated(QRectF(rect()).center() - box.center()), 14, 14);
        const QRectF ring = QRectF(0, 0, 40, 40).translated(QRectF(rect()).center() - QPointF(20, 20));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 60), 4));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in 1/16 degree; the negated start turns the 100-degree arc clockwise as
        // m_angle grows.
        painter.drawArc(ring, qRound(-m_angle * 16), 100 * 16);
    }

    // Everything aimed at the covered widget stops here while the work runs.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    // Claiming success keeps Tab and Shift+Tab from moving focus out to the covered widget.
    bool focusNextPrevChild(bool) override { return true; }

private:
    QVariantAnimation *m_spin;
    qreal m_angle = 0;
};

QWidget *overlayOf(const QWidget *over)
{
    // Direct children only, so an overlay over a nested widget doesn't count for its ancestors.
    return over ? over->findChild<QWidget *>(OverlayName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void ProgressOverlay::show(QWidget *over)
{
    if (!over)
        return;
    QPointer<QWidget> target = over;
    QMetaObject::invokeMethod(
        over,
        [target] {
            // Checked when run, so two queued show() calls still make one overlay.
            if (target && !overlayOf(target))
                new ProgressOverlayView(target);
        },
        Qt::QueuedConnection);
}

void ProgressOverlay::hide(QWidget *over)
{
    if (!over)
        return;
    QPointer<QWidget> target = over;
    QMetaObject::invokeMethod(
        over,
        [target] {
            if (QWidget *overlay = overlayOf(target)) {
                // Clearing the name first makes isShown false at once and lets a later show()
                // build a new overlay before this one is deleted.
                overlay->setObjectName(QString());
                overlay->hide();
                overlay->deleteLater();
            }
        },
        Qt::QueuedConnection);
}

bool ProgressOverlay::isShown(const QWidget *over)
{
    // Reflects only work already run: right after show() this is still false.
    return overlayOf(over) != nullptr;
}

} // namespace velloria
