#pragma once

#include <QPushButton>

namespace velloria {

// A push button drawn inside a rounded rectangle of its bounds: everything it paints is clipped
// to that shape (to the plain bounds while the radius is 0), the keyboard focus ring along it.
class RoundedCornerButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit RoundedCornerButton(QWidget *parent = nullptr);
    explicit RoundedCornerButton(const QString &text, QWidget *parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeKeyboardFocus();

    qreal m_cornerRadius = 0;
};

} // namespace velloria
