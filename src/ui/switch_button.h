#pragma once

#include <QAbstractButton>

namespace velloria {

// An on/off switch: a checkable button drawn as a pill with a knob, green when on.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velloria
