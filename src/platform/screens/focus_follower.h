#pragma once

#include <QPointer>
#include <QWidget>

namespace velloria {

// Draws the focus ring around whichever widget of its window has keyboard focus, for the plain
// Qt widgets whose style sheets draw none. It is a transparent layer over the window, kept on
// top; it shows only when focus came from the keyboard (a click shows where it landed already)
// and never for widgets that paint their own ring (FocusRing::markPaintsOwnRing).
class FocusFollower : public QWidget {
    Q_OBJECT
public:
    explicit FocusFollower(QWidget *window);
    ~FocusFollower() override;

    // The widget the ring is drawn around, or null while hidden.
    QWidget *followed() const { return m_followed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(QWidget *focused, Qt::FocusReason reason);
    void place();

    QPointer<QWidget> m_followed;
    bool m_placing = false;
    // The last key or click: which of them the person is using now.
    bool m_keyboardUsed = false;
};

} // namespace velloria
