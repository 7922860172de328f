/*
 * Builds four auto-repeating arrow buttons in a cross on a 3 × 3 grid: up on top, left and right
 * in the middle row, down at the bottom. Each click emits movePressed with that button's one-point
 * offset. Holding a button repeats clicks, so the selection keeps moving.
 */
#include "move_controls_view.h"

#include <QGridLayout>
#include <QToolButton>

namespace velloria {

namespace {

QToolButton *makeButton(Qt::ArrowType arrow, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    button->setAutoRepeat(true);
    button->setFixedSize(36, 22);
    return button;
}

} // namespace

MoveControlsView::MoveControlsView(QWidget *parent)
    : QWidget(parent),
      m_up(makeButton(Qt::UpArrow, tr("Move up"), this)),
      m_down(makeButton(Qt::DownArrow, tr("Move down"), this)),
      m_left(makeButton(Qt::LeftArrow, tr("Move left"), this)),
      m_right(makeButton(Qt::RightArrow, tr("Move right"), this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->addWidget(m_up, 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_right, 1, 2);
    grid->addWidget(m_down, 2, 1);
    grid->setAlignment(Qt::AlignCenter);
    // The offset is captured by value, so each button keeps its own step.
    const auto step = [this](QToolButton *button, QPointF offset) {
        connect(button, &QToolButton::clicked, this, [this, offset] { emit movePressed(offset); });
    };
    step(m_up, QPointF(0, -1));
    step(m_down, QPointF(0, 1));
    step(m_left, QPointF(-1, 0));
    step(m_right, QPointF(1, 0));
}

} // namespace velloria
