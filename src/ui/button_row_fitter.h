#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace velloria {

// Keeps a row of buttons on one line whatever their texts' length: when the row is narrower than
// its layout needs (a longer translation, a narrow window), the buttons' font shrinks in half-point
// steps down to a floor, instead of the layout clipping their texts; when room comes back it grows
// again to the row's own font. A button may then be narrower than the style's preferred width
// (styles give text buttons a floor of their own), but never narrower than its text and its
// text margin, the horizontal padding its style draws around the text.
class ButtonRowFitter : public QObject {
    Q_OBJECT
public:
    // `row` must have a layout holding the buttons; the fitter lives as long as the row.
    ButtonRowFitter(QWidget *row, qreal smallestPointSize);

    void addButton(QAbstractButton *button, int textMargin);

    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_row;
    struct Fitted {
        QPointer<QAbstractButton> button;
        int textMargin;
    };
    QList<Fitted> m_buttons;
    qreal m_smallestPointSize;
    bool m_fitting = false;
};

} // namespace velloria
