#pragma once

#include "platform/screens/screen.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace velloria {

// The overlay that holds one presented screen over its host window: the whole window for
// FullScreen, a sheet below a top inset over a dimmed backdrop for Modal. It slides the screen
// up when shown and down when dismissed, and follows the host's size. While it shows, Tab and
// Shift+Tab stay among the presented screen's controls and Escape dismisses it; focus goes back
// to where it was when the screen went away.
class PresentationContainer : public QWidget {
    Q_OBJECT
public:
    static constexpr int SheetTopInset = 52;
    static constexpr int SlideMs = 300;

    PresentationContainer(QWidget *host, Screen *screen, Screen::PresentationStyle style);

    Screen *screen() const { return m_screen; }
    Screen::PresentationStyle style() const { return m_style; }

    // `done` runs at the end of the slide, or at once without animation.
    void slideIn(bool animated, std::function<void()> done);
    void slideOut(bool animated, std::function<void()> done);
    // Ends a running slide where it was heading and runs its `done`.
    void finishSlide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void slide(qreal from, qreal to, bool animated, std::function<void()> done);
    // Focuses the screen's next (previous) control from the focused one; false with none.
    bool moveFocus(bool next, Qt::FocusReason reason);
    void layoutScreen();
    QRect screenRect() const;

    QPointer<Screen> m_screen;
    Screen::PresentationStyle m_style;
    qreal m_progress = 0; // 0 = below the window, 1 = in place
    QVariantAnimation *m_animation = nullptr;
    std::function<void()> m_done;
    // Where focus was before the screen was presented: it goes back there.
    QPointer<QWidget> m_focusBefore;
};

} // namespace velloria
