#pragma once

#include <QWidget>

namespace velloria {

// A view with rounded corners: while the radius is above 0, the view and all its children are
// masked to the rounded rectangle of its bounds; at 0 nothing is masked.
class CornerView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit CornerView(QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    bool masksToBounds() const { return m_cornerRadius > 0; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    qreal m_cornerRadius = 0;
};

} // namespace velloria
