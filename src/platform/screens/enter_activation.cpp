/*
 * Two event filters turn Return and Enter into activation. One sits on an item view and hands the
 * view's current index to a handler. The other watches every key press in the application, but
 * acts only on focused buttons of one window. Each filter is a QObject child of the view or window
 * it serves, so it is deleted with it, and the application-wide one uninstalls itself in its
 * destructor.
 */
#include "enter_activation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace velloria {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QAbstractItemView *view, std::function<void(const QModelIndex &)> handler)
        : QObject(view), m_view(view), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const QModelIndex current = m_view->currentIndex();
        // With no current item, the key goes on to the view as usual.
        if (!current.isValid())
            return false;
        m_handler(current);
        // Consuming the key keeps the view from also handling it.
        return true;
    }

private:
    QAbstractItemView *m_view;
    std::function<void(const QModelIndex &)> m_handler;
};

class ButtonEnter : public QObject {
public:
    explicit ButtonEnter(QWidget *window) : QObject(window), m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~ButtonEnter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || button->window() != m_window || !button->hasFocus())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only an unmodified key counts, except that the keypad modifier alone is allowed, so
        // keypad Enter works.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)))
            return false;
        // A dialog anywhere above the button keeps its own Enter handling.
        for (QWidget *w = button; w; w = w->parentWidget()) {
            if (qobject_cast<QDialog *>(w))
                return false;
        }
        button->click();
        return true;
    }

private:
    QWidget *m_window;
};

} // namespace

void pressButtonsOnEnter(QWidget *window)
{
    // The window owns this object through its QObject parent; no pointer to it is kept.
    new ButtonEnter(window);
}

void activateOnEnter(QAbstractItemView *view, std::function<void(const QModelIndex &)> handler)
{
    view->installEventFilter(new EnterFilter(view, std::move(handler)));
}

} // namespace velloria
