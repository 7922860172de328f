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

// The editor from the keyboard. Tab goes round the top bar, the canvas, the panel that shows and
// the options bar, in the order they are seen. The canvas is one stop between the top bar and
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

QList<QWidget *> EditorVC::tabStops() const
{
    QList<QWidget *> stops;
    for (QWidget *control : {static_cast<QWidget *>(m_backBtn), static_cast<QWidget *>(m_undoBtn),
                             static_cast<QWidget *>(m_redoBtn), static_cast<QWidget *>(m_resetBtn),
                             static_cast<QWidget *>(m_exportbtn),
                             static_cast<QWidget *>(m_viewport)}) {
        if (control->isVisibleTo(this) && control->isEnabled())
            stops.append(control);
    }
    // The panels' controls are made and remade as the panels change: taken in the order of the
    // focus chain, which is the order they were made in, region by region as seen.
    QList<QWidget *> chain;
    const QWidget *top = window();
    for (QWidget *w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)
            && !w->focusProxy())
            chain.append(w);
    }
    for (const QWidget *region : {m_shapesOptionsContainer, m_textOptionsContainer,
                                  m_backgroundOptionsContainer, m_editorOptionsContainer}) {
        if (!region->isVisibleTo(this))
            continue;
        for (QWidget *w : std::as_const(chain)) {
            if (region->isAncestorOf(w))
                stops.append(w);
        }
    }
    return stops;
}

bool EditorVC::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    const QWidget *focused = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < stops.size() && at < 0; ++i) {
        if (stops[i] == focused || stops[i]->isAncestorOf(focused))
            at = i;
    }
    if (at < 0)
        return Screen::focusNextPrevChild(next);
    // Round and round inside the editor: nothing else of the window shows while it does.
    const qsizetype count = stops.size();
    QWidget *target = stops[(at + (next ? 1 : count - 1)) % count];
    m_isTabbing = true;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_isTabbing = false;
    return true;
}

bool EditorVC::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && m_isTabbing) {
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
