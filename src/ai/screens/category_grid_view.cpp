/*
 * A wrapping QListView that lays out category cards two to a row. AiWishCVCell is the delegate,
 * and the view refills its own QStandardItemModel from Item lists. Clicks and Enter both emit
 * rowTapped with the row; the view's own selection is off, so marking a pick is left to the
 * screen. On each viewport resize the delegate is given the new width and the items are laid out
 * again, so the two columns follow the window.
 */
#include "category_grid_view.h"

#include "ai/screens/ai_wish_cv_cell.h"
#include "platform/screens/enter_activation.h"
#include "platform/screens/focus_ring.h"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>

namespace velloria {

CategoryGridView::CategoryGridView(int itemHeight, QWidget *parent)
    : QListView(parent),
      m_cell(new AiWishCVCell(itemHeight, this)),
      m_items(new QStandardItemModel(this))
{
    setObjectName(AiWishCVCell::ReuseIdentifier);
    setModel(m_items);
    setItemDelegate(m_cell);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Uniform sizes are correct here because the delegate's sizeHint ignores the index.
    setUniformItemSizes(true);
    setSpacing(0);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A Tab stop whose arrows move through the categories and whose Enter taps the current one;
    // its cell draws the ring.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::markPaintsOwnRing(this);
    activateOnEnter(this, [this](const QModelIndex &index) { emit rowTapped(index.row()); });
    // One scroll step is a third of an item: 50 pixels for items 150 high.
    verticalScrollBar()->setSingleStep(itemHeight / 3);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QListView { background: transparent; }"
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: #c7c7cc; border-radius: 3px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit rowTapped(index.row()); });
}

void CategoryGridView::reloadData(const QList<Item> &items)
{
    // Clearing first makes the list show only the given items, in their order.
    m_items->clear();
    for (const Item &item : items) {
        auto *row = new QStandardItem(item.title);
        row->setData(item.message, AiWishCVCell::DescRole);
        row->setData(item.iconName, AiWishCVCell::IconNameRole);
        // An invalid colour is left unstored, so the delegate draws no border for that row.
        if (item.border.isValid())
            row->setData(item.border, AiWishCVCell::BorderColorRole);
        row->setToolTip(item.message);
        m_items->appendRow(row);
    }
}

bool CategoryGridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        m_cell->setListWidth(static_cast<QResizeEvent *>(event)->size().width());
        // Laying out again makes the view ask sizeHint for the new width; without it the cells
        // would keep the old column size.
        scheduleDelayedItemsLayout();
    }
    return QListView::viewportEvent(event);
}

} // namespace velloria
