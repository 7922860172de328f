/*
 * Gives the editor's canvas viewport a screen-reader tree built from the live scene each time it
 * is asked. The tree holds the background and card elements that are children of CardCanvas items,
 * not a stored list. One factory serves both the viewport and those items. Each item interface
 * keeps a QPointer to its graphics object and finds its viewport through the scene on each call,
 * so a removed or deleted item turns invalid on its own. Pressing an item queues an invocation of
 * a "tapped" method on the item, or on the background's parent.
 */
#include "canvas_accessible.h"

#include "editor/card.h"
#include "editor/screens/background_image_view.h"
#include "editor/screens/canvas_viewport.h"
#include "editor/screens/card_canvas.h"
#include "editor/screens/card_element_item.h"
#include "platform/screens/sticker_view.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPointer>

namespace velloria {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("CanvasAccessible", text);
}

// Returns the first CanvasViewport among the views showing the item's scene; an item outside any
// scene has none.
CanvasViewport *viewportOf(const QGraphicsItem *item)
{
    if (!item || !item->scene())
        return nullptr;
    for (QGraphicsView *view : item->scene()->views()) {
        if (auto *viewport = qobject_cast<CanvasViewport *>(view))
            return viewport;
    }
    return nullptr;
}

// What a canvas item shows to a screen reader: the background, an element, or nothing.
bool isShownItem(const QGraphicsItem *item)
{
    // Stickers count only when their content is a CardElementItem; any other sticker, and every
    // other item type, is left out.
    if (item->type() == BackgroundImageView::Type)
        return true;
    if (item->type() != StickerView::Type)
        return false;
    return dynamic_cast<CardElementItem *>(
               static_cast<const StickerView *>(item)->contentItem())
        != nullptr;
}

// The canvas items a screen reader lists, bottom to top.
QList<QGraphicsObject *> shownItems(const CanvasViewport *viewport)
{
    QList<QGraphicsObject *> shown;
    if (!viewport->scene())
        return shown;
    // Only children of CardCanvas items are listed, and both loops run in stacking order, so index
    // 0 is the lowest item.
    for (QGraphicsItem *top : viewport->scene()->items(Qt::AscendingOrder)) {
        if (top->type() != CardCanvas::Type)
            continue;
        for (QGraphicsItem *item : top->childItems()) {
            // Hidden items are skipped, so indexes can shift when an element is shown or hidden.
            if (item->isVisible() && isShownItem(item))
                shown.append(item->toGraphicsObject());
        }
    }
    return shown;
}

// One item of the canvas: the background or one element.
class CanvasItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit CanvasItemAccessible(QGraphicsObject *item) : m_item(item) {}

    // An item turns invalid once its object is deleted or it leaves every scene that has a
    // CanvasViewport.
    bool isValid() const override { return m_item && viewport(); }
    QObject *object() const override { return m_item; }
    QWindow *window() const override
    {
        const CanvasViewport *view = viewport();
        return view && view->window() ? view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(viewport());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const CanvasViewport *view = viewport();
        if (!view || !m_item)
            return {};
        // The item's scene bounds are mapped through the view's transform, so the rectangle
        // follows the fit scaling, and then made global.
        const QRect local = view->mapFromScene(m_item->sceneBoundingRect()).boundingRect();
        return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !m_item)
            return {};
        if (m_item->type() == BackgroundImageView::Type)
            return translated(QT_TRANSLATE_NOOP("CanvasAccessible", "Background"));
        const CardElement *record = element();
        if (record && record->kind == CardElement::Kind::Text) {
            // simplified() folds line breaks and runs of blanks into single spaces; an element
            // with no text reads "Text: ".
            return translated(QT_TRANSLATE_NOOP("CanvasAccessible", "Text: %1"))
                .arg(record->text.value_or(QString()).simplified());
        }
        return translated(QT_TRANSLATE_NOOP("CanvasAccessible", "Picture"));
    }

    QAccessible::Role role() const override
    {
        const CardElement *record = element();
        return record && record->kind == CardElement::Kind::Text ? QAccessible::StaticText
                                                                  : QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!m_item || !m_item->isVisible()) {
            state.invisible = true;
            return state;
        }
        if (const auto *sticker = qgraphicsitem_cast<const StickerView *>(m_item.data())) {
            state.selectable = true;
            // An element reports itself selected while its editing handles are shown.
            state.selected = sticker->editingHandlesShown();
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered; every other interface type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !m_item)
            return;
        // As a tap: an element is selected; the background, which takes no input, passes the tap
        // to the canvas under it, which clears the selection.
        QObject *tapped = m_item;
        // The background takes no input, so the press goes to its parent object instead.
        if (m_item->type() == BackgroundImageView::Type)
            tapped = m_item->parentObject();
        if (tapped)
            QMetaObject::invokeMethod(tapped, "tapped", Qt::QueuedConnection);
    }

private:
    CanvasViewport *viewport() const { return viewportOf(m_item.data()); }
    const CardElement *element() const
    {
        const auto *sticker = qgraphicsitem_cast<const StickerView *>(m_item.data());
        const auto *content = sticker ? dynamic_cast<CardElementItem *>(sticker->contentItem())
                                      : nullptr;
        return content ? content->element() : nullptr;
    }

    QPointer<QGraphicsObject> m_item;
};

} // namespace

CanvasAccessible::CanvasAccessible(CanvasViewport *viewport)
    : QAccessibleWidget(viewport, QAccessible::Canvas)
{
}

void CanvasAccessible::install()
{
    // Removing first keeps a single registration, so a second install does not add the factory
    // twice.
    QAccessible::removeFactory(factory);
    QAccessible::installFactory(factory);
}

QAccessibleInterface *CanvasAccessible::factory(const QString &className, QObject *object)
{
    // Only a request naming the object's own class is answered; requests under base-class names
    // get null.
    if (!object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *viewport = qobject_cast<CanvasViewport *>(object))
        return new CanvasAccessible(viewport);
    auto *item = qobject_cast<QGraphicsObject *>(object);
    // Items are wrapped only while they pass isShownItem and sit in a scene shown by a
    // CanvasViewport.
    if (item && isShownItem(item) && viewportOf(item))
        return new CanvasItemAccessible(item);
    return nullptr;
}

QString CanvasAccessible::text(QAccessible::Text kind) const
{
    // An accessible name set on the widget wins; otherwise the canvas is called "Card".
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
        return translated(QT_TRANSLATE_NOOP("CanvasAccessible", "Card"));
    return QAccessibleWidget::text(kind);
}

int CanvasAccessible::childCount() const
{
    // The scene is walked on each call, so the count always matches the current stacking and
    // visibility.
    return int(shownItems(static_cast<CanvasViewport *>(widget())).size());
}

QAccessibleInterface *CanvasAccessible::child(int index) const
{
    const QList<QGraphicsObject *> items = shownItems(static_cast<CanvasViewport *>(widget()));
    return index >= 0 && index < items.size() ? QAccessible::queryAccessibleInterface(items[index])
                                              : nullptr;
}

int CanvasAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const QList<QGraphicsObject *> items = shownItems(static_cast<CanvasViewport *>(widget()));
    // An interface whose object is not a listed item gets -1.
    return int(items.indexOf(qobject_cast<QGraphicsObject *>(child->object())));
}

QAccessibleInterface *CanvasAccessible::childAt(int x, int y) const
{
    // The topmost element under the point, as a tap would find it.
    const QList<QGraphicsObject *> items = shownItems(static_cast<CanvasViewport *>(widget()));
    // Walking from the top of the stack returns the element drawn above the others where they
    // overlap.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(*it);
        if (item && item->rect().contains(x, y))
            return item;
    }
    return nullptr;
}

} // namespace velloria
