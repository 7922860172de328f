#include "editor_vc.h"

#include "editor/screens/canvas_viewport.h"
#include "editor/screens/custom_label.h"
#include "ui/rounded_corner_button.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

// The editor from the keyboard. The canvas is one stop of the Tab chain, between the top bar and
// the panels: Tab on it selects the card's elements one after the other, bottom to top, and
// after the last one goes on to the panel of the selected element and then the options bar
// (Shift+Tab the other way, before the first one back to the top bar). The selection stays when
// focus leaves the canvas, so its panel acts on it. Coming in with Tab starts at the first
// element; coming back with Shift+Tab returns to the selected one (the last one when none is).
// Enter edits the selected text as a double click does, Escape deselects.

namespace velloria {

namespace {

bool isPlainKey(const QKeyEvent *key)
{
    return !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Controls that move their own current value or item with the arrows (and Backspace, Delete);
// the editor's shortcuts for those keys give way while one of them has focus.
bool usesArrowKeys(const QWidget *widget)
{
    return qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget);
}

} // namespace

void EditorVC::installKeyboard()
{
    m_viewport->setFocusPolicy(Qt::StrongFocus);
    m_viewport->installEventFilter(this);
    // The top bar in the order it is seen, then the canvas; the panels and the options bar come
    // after it in the order they were made.
    QWidget::setTabOrder(m_backBtn, m_undoBtn);
    QWidget::setTabOrder(m_undoBtn, m_redoBtn);
    QWidget::setTabOrder(m_redoBtn, m_resetBtn);
    QWidget::setTabOrder(m_resetBtn, m_exportbtn);
    QWidget::setTabOrder(m_exportbtn, m_viewport);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_selectedStickerView)
            deselectAll();
    });
}

bool EditorVC::selectNextElement(bool forward)
{
    const QList<StickerView *> stickers = stickerViews();
    if (stickers.isEmpty())
        return false;
    const qsizetype at = stickers.indexOf(m_selectedStickerView.data());
    qsizetype next;
    if (at < 0)
        next = forward ? 0 : stickers.size() - 1;
    else
        next = at + (forward ? 1 : -1);
    if (next < 0 || next >= stickers.size())
        return false;
    handleTap(stickers[next]);
    m_viewport->ensureVisible(stickers[next]);
    return true;
}

bool EditorVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason) {
            deselectAll();
            selectNextElement(true);
        } else if (reason == Qt::BacktabFocusReason && !m_selectedStickerView) {
            selectNextElement(false);
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!isPlainKey(key))
            return false;
        switch (key->key()) {
        case Qt::Key_Tab:
            if (key->modifiers() & Qt::ShiftModifier)
                return selectNextElement(false);
            return selectNextElement(true);
        case Qt::Key_Backtab:
            return selectNextElement(false);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (selectedId(CustomLabel::Type))
                handleDoubleTap(m_selectedStickerView);
            return true;
        default:
            break;
        }
    }
    return false;
}

bool EditorVC::event(QEvent *event)
{
    // A panel's list, slider or box keeps its arrows: the nudge and delete shortcuts are for the
    // canvas and the buttons.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (usesArrowKeys(QApplication::focusWidget())) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return Screen::event(event);
}

} // namespace velloria
