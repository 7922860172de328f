#pragma once

#include <QPointF>
#include <QWidget>

class QToolButton;

namespace velloria {

// The four move buttons of the text and shape panels; each reports the one-point step it stands
// for (up is y − 1).
class MoveControlsView : public QWidget {
    Q_OBJECT
public:
    explicit MoveControlsView(QWidget *parent = nullptr);

    QToolButton *upBtn() const { return m_up; }
    QToolButton *downBtn() const { return m_down; }
    QToolButton *leftBtn() const { return m_left; }
    QToolButton *rightBtn() const { return m_right; }

signals:
    void movePressed(QPointF step);

private:
    QToolButton *m_up;
    QToolButton *m_down;
    QToolButton *m_left;
    QToolButton *m_right;
};

} // namespace velloria
