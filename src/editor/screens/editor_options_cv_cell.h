#pragma once

#include <QWidget>

class QLabel;

namespace velloria {

// One entry of an option strip: an icon over its name. It has no behaviour of its own beyond
// reporting taps; the controller that fills it styles it.
class EditorOptionsCVCell : public QWidget {
    Q_OBJECT
    // Shown to assistive technologies by TappableAccessible.
    Q_CLASSINFO("AccessibleRole", "Button")
public:
    explicit EditorOptionsCVCell(QWidget *parent = nullptr);

    QLabel *imageVieeOption() const { return m_imageVieeOption; }
    QLabel *optionNameLbl() const { return m_optionNameLbl; }

    // The icon resource drawn as a template in `tint` (an invalid tint keeps its own colours),
    // and the name in `labelColor` (invalid: the label's own colour).
    void fill(const QString &name, const QString &image, const QColor &labelColor,
              const QColor &tint);

signals:
    void tapped();

protected:
    // Enter and Space tap the entry.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_imageVieeOption;
    QLabel *m_optionNameLbl;
};

} // namespace velloria
