#include "palette_view.h"

#include "editor/palette_colors.h"
#include "editor/screens/color_cv_cell.h"
#include "platform/screens/enter_activation.h"
#include "platform/screens/focus_ring.h"

#include <QResizeEvent>
#include <QStyle>

namespace velloria {

PaletteView::PaletteView(QWidget *parent) : QListWidget(parent), m_cell(new ColorCVCell(this))
{
    setItemDelegate(m_cell);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(2);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    for (const QColor &color : paletteColors()) {
        auto *item = new QListWidgetItem(this);
        item->setData(Qt::UserRole, color);
        item->setData(Qt::AccessibleTextRole, colorName(color));
    }
    connect(this, &QListWidget::clicked, this,
            [this](const QModelIndex &index) { emit colorTapped(index.row()); });
    // Arrows move through the swatches, Enter takes the current one; the swatch draws the ring.
    activateOnEnter(this, [this](const QModelIndex &index) { emit colorTapped(index.row()); });
    FocusRing::markPaintsOwnRing(this);
}

void PaletteView::resizeEvent(QResizeEvent *event)
{
    // Two rows in the view's own height less room for the scroll bar, whether it shows or not:
    // sized from the viewport, the swatches would change with the bar and sometimes wrap to one
    // row.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_cell->setSide(std::max(10, (height() - scrollBar) / 2 - 5 - 2 * spacing()));
    QListWidget::resizeEvent(event);
    doItemsLayout();
}

} // namespace velloria
