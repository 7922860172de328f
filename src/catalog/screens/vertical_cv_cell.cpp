/*
 * Lays out one category row: a header with the title, a NEW tag and a hidden "See all" button,
 * above a horizontal Strip whose StripContent holds absolutely placed HorizontalCVCell thumbnails.
 * setCategories stores the catalog records and fixes the row's heights. reloadStrip rebuilds the
 * cells from them, giving each the address of its 1-based template number. A current index follows
 * keyboard moves, and the focus ring is drawn on it only while the strip has focus. Taps and Enter
 * or Space go through didSelectItem to the delegate's editTemplate.
 */
#include "vertical_cv_cell.h"

#include "catalog/catalog_titles.h"
#include "catalog/screens/edit_template_delegate.h"
#include "catalog/screens/horizontal_cv_cell.h"
#include "platform/net/image_loader.h"
#include "platform/screens/focus_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace velloria {

namespace {

// SideMargin is left before the first thumbnail and after the last, Spacing goes between
// neighbours, and ShadowPad is the room above and below the thumbnails for their shadow.
constexpr int SideMargin = 16;
constexpr int Spacing = 12;
constexpr int ShadowPad = 6;
constexpr qint64 MaxThumbnailSide = 4096;

// Sizes from the catalog, kept to something a strip can lay out.
int side(qint64 points)
{
    // Values out of range are pulled in: 0 or a negative size becomes 1, and 10000 becomes 4096.
    return int(std::clamp<qint64>(points, 1, MaxThumbnailSide));
}

// The per-size layout: top margin of the row, header label height, gap between header and strip,
// and title font size in pixels.
struct RowMetrics {
    int top;
    int header;
    int gap;
    int titlePixels;
};

RowMetrics metrics(bool tablet)
{
    // Phone: 8 + 26 + 4 + the strip's shadow room (2 x 6) = the 50 points above the thumbnails.
    return tablet ? RowMetrics{32, 34, 12, 21} : RowMetrics{8, 26, 4, 17};
}

// The strip's content: lays the thumbnails out in a line and paints a soft shadow under each.
class StripContent : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Qt paints a widget before its children, so these shadows land under the thumbnails.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const QObject *child : children()) {
            const auto *cell = qobject_cast<const QWidget *>(child);
            if (!cell)
                continue;
            // A few widening, fading rings read as a soft drop shadow at a fraction of the cost
            // of a blur effect.
            for (int ring = 1; ring <= 4; ++ring) {
                // Each ring grows by `ring` on every side and is moved 2 down. Ring 4 reaches 2
                // above the cell and 6 below it, exactly ShadowPad.
                const QRectF shadow = QRectF(cell->geometry()).adjusted(-ring, -ring + 2, ring, ring + 2);
                QPainterPath path;
                // The corner radius grows with the ring, so each ring stays parallel to the cell's
                // rounded frame. Where rings overlap, their faint fills add up and darken toward
                // the cell.
                path.addRoundedRect(shadow, HorizontalCVCell::CornerRadius + ring,
                                    HorizontalCVCell::CornerRadius + ring);
                p.fillPath(path, QColor(20, 30, 60, 9));
            }
        }
    }
};

const QString ThinScrollBar = QStringLiteral(
    "QScrollBar:horizontal { height: 6px; background: transparent; margin: 0 16px; }"
    "QScrollBar::handle:horizontal { background: rgba(60, 60, 67, 38); border-radius: 3px;"
    " min-width: 32px; }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");

} // namespace

// A horizontal strip inside a vertical list: a vertical wheel belongs to the list, only
// sideways scrolling moves the strip. Its keys and focus changes go to the row.
class VerticalCVCell::Strip : public QScrollArea {
public:
    explicit Strip(VerticalCVCell *row) : QScrollArea(row), m_row(row)
    {
        // A click opens a thumbnail without focusing the strip, so the ring answers keys only.
        setFocusPolicy(Qt::TabFocus);
        FocusRing::markPaintsOwnRing(this);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        // A vertical wheel such as (0, 120) is ignored and passes to the outer list. A mostly
        // sideways delta, or any wheel with Shift held, scrolls the strip.
        const QPoint delta = event->angleDelta();
        const bool sideways = qAbs(delta.x()) > qAbs(delta.y())
                              || event->modifiers().testFlag(Qt::ShiftModifier);
        if (sideways)
            QScrollArea::wheelEvent(event);
        else
            event->ignore();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys the row does not handle (Up and Down among them), and keys with Control, Alt or
        // Meta held, are ignored so they travel on to the browser.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
            || !m_row->stripKeyPressed(event->key()))
            event->ignore();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QScrollArea::focusInEvent(event);
        // The ring belongs to the current thumbnail only while the strip has focus, so both focus
        // changes redraw it.
        m_row->updateFocusRing();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QScrollArea::focusOutEvent(event);
        m_row->updateFocusRing();
    }

private:
    VerticalCVCell *m_row;
};

int VerticalCVCell::rowHeight(qint64 thumbnailHeight, bool tablet)
{
    const qint64 extra = tablet ? TabletExtraHeight : PhoneExtraHeight;
    // side() keeps a bad catalog height in range: a height of 0 counts as 1 point before the extra
    // is added.
    return side(thumbnailHeight) + int(extra);
}

VerticalCVCell::VerticalCVCell(ImageLoader &loader, std::optional<AssetAddresses> addresses,
                               QWidget *parent)
    : QWidget(parent),
      m_loader(loader),
      m_addresses(std::move(addresses)),
      m_catNameLbl(new QLabel(this)),
      m_newTag(new QLabel(tr("NEW"), this)),
      m_seeAllBtn(new QPushButton(tr("See all"), this)),
      m_horizontalCV(new Strip(this)),
      m_strip(new StripContent),
      m_layout(new QVBoxLayout(this))
{
    m_catNameLbl->setTextFormat(Qt::PlainText);
    // A long title gives way to the row's width instead of widening the whole list.
    m_catNameLbl->setMinimumWidth(1);

    m_newTag->setAlignment(Qt::AlignCenter);
    m_newTag->setStyleSheet(QStringLiteral(
        "QLabel { background: #ff5a6e; color: white; border-radius: 9px; padding: 0 8px;"
        " font-size: 10px; font-weight: 700; letter-spacing: 0.5px; }"));
    m_newTag->setFixedHeight(18);
    m_newTag->hide();

    // Its press has no job yet, so the button is kept out of sight rather than offered dead.
    m_seeAllBtn->setStyleSheet(QStringLiteral("QPushButton { border-radius: 5px; }"));
    m_seeAllBtn->hide();

    auto *header = new QHBoxLayout;
    header->setContentsMargins(SideMargin, 0, SideMargin, 0);
    header->setSpacing(8);
    header->addWidget(m_catNameLbl);
    header->addWidget(m_newTag, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_seeAllBtn);

    m_horizontalCV->setFrameShape(QFrame::NoFrame);
    m_horizontalCV->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_horizontalCV->horizontalScrollBar()->setStyleSheet(ThinScrollBar);
    m_horizontalCV->viewport()->setAutoFillBackground(false);
    // The scroll area is not set to resize its widget, so StripContent keeps the width reloadStrip
    // gives it and scrolls sideways.
    m_horizontalCV->setWidget(m_strip);

    m_layout->addLayout(header);
    m_layout->addWidget(m_horizontalCV);
    m_layout->addStretch(1);

    // Phone metrics are applied here, so the row has its heights before the browser sets the real
    // size class.
    setTablet(false);
}

void VerticalCVCell::setCategories(const std::optional<ParentCategory> &parent,
                                   const std::optional<Category> &category)
{
    m_parentCategory = parent;
    m_subCategory = category;
    // Heights follow the parent's thumbnail height, and the strip's cells are rebuilt only by
    // reloadStrip.
    updateHeights();
}

void VerticalCVCell::setTablet(bool tablet)
{
    m_tablet = tablet;
    const RowMetrics m = metrics(tablet);
    QFont title = m_catNameLbl->font();
    title.setPixelSize(m.titlePixels);
    title.setWeight(QFont::Bold);
    m_catNameLbl->setFont(title);
    m_layout->setContentsMargins(0, m.top, 0, 0);
    m_layout->setSpacing(m.gap);
    updateHeights();
}

QSize VerticalCVCell::thumbnailSize() const
{
    // Without a parent category the row falls back to DefaultThumbnailSize.
    if (!m_parentCategory)
        return DefaultThumbnailSize;
    return QSize(side(m_parentCategory->thumbnailWidth), side(m_parentCategory->thumbnailHeight));
}

void VerticalCVCell::updateHeights()
{
    const RowMetrics m = metrics(m_tablet);
    const QSize thumbnail = thumbnailSize();
    m_catNameLbl->setFixedHeight(m.header);
    // A 150-point thumbnail gives a 162-point strip, with 6 points of shadow room above and below.
    m_horizontalCV->setFixedHeight(thumbnail.height() + 2 * ShadowPad);
    setFixedHeight(rowHeight(thumbnail.height(), m_tablet));
}

int VerticalCVCell::numberOfItems() const
{
    if (!m_subCategory)
        return 0;
    // A negative count shows no thumbnails, and a large one is capped at MaxThumbnails.
    return int(std::clamp<qint64>(m_subCategory->count, 0, MaxThumbnails));
}

std::optional<QUrl> VerticalCVCell::thumbnailUrl(qint64 number) const
{
    // Without addresses or records the cell gets no address and keeps its loading indicator.
    if (!m_addresses || !m_parentCategory || !m_subCategory)
        return std::nullopt;
    // The strip loads by the category's title; the editor is handed the address by its key.
    return AssetAddresses::toUrl(m_addresses->makeThumbnailUrl(m_parentCategory->categoryName,
                                                               m_subCategory->catTitle, number));
}

void VerticalCVCell::reloadStrip()
{
    // The earlier cells are deleted first, so a reload never leaves stale thumbnails in the strip.
    qDeleteAll(m_cells);
    m_cells.clear();
    const int count = numberOfItems();
    const QSize size = thumbnailSize();
    const QString title = m_subCategory ? CatalogTitles::shown(m_subCategory->catTitle) : QString();
    for (int j = 0; j < count; ++j) {
        auto *cell = new HorizontalCVCell(m_strip);
        // Cell j sits at x = 16 + j × (width + 12) and y = 6. With 100-point thumbnails that gives
        // x = 16, 128 and 240.
        cell->setGeometry(QRect(QPoint(SideMargin + j * (size.width() + Spacing), ShadowPad), size));
        // Templates are numbered from 1, so cell j loads template j + 1.
        cell->fill(m_loader, thumbnailUrl(j + 1));
        if (m_subCategory)
            cell->setAccessibleName(tr("%1 %2").arg(title).arg(j + 1));
        // j is captured by value, so each cell reports its own position. The tap moves the current
        // index before opening the template.
        connect(cell, &HorizontalCVCell::tapped, this, [this, j] {
            setCurrentIndex(j);
            didSelectItem(j);
        });
        cell->show();
        m_cells.append(cell);
    }
    if (m_subCategory) {
        // The strip takes the keyboard focus; its current thumbnail is announced as it moves.
        const QString strip = tr("%1 templates").arg(title);
        m_horizontalCV->setAccessibleName(strip);
        m_horizontalCV->horizontalScrollBar()->setAccessibleName(strip);
    }
    // Three 100-point thumbnails give 32 + 300 + 24 = 356, which is the last cell's right edge
    // (340) plus the 16-point margin.
    const int width = count == 0 ? 0 : 2 * SideMargin + count * size.width() + (count - 1) * Spacing;
    m_strip->resize(width, size.height() + 2 * ShadowPad);
    // The index is kept inside the new cells: -1 with 3 cells becomes 0, 5 becomes 2, and no cells
    // give -1. The signal fires only when the index changed.
    const int current = count == 0 ? -1 : qBound(0, m_currentIndex, count - 1);
    if (current != m_currentIndex) {
        m_currentIndex = current;
        emit currentIndexChanged(current);
    }
    updateFocusRing();
}

QWidget *VerticalCVCell::focusTarget() const
{
    return m_horizontalCV;
}

void VerticalCVCell::setCurrentIndex(int index)
{
    // Moves past either end are ignored, so Left at 0 and Right at the last cell leave the index
    // as it is. Home and End do nothing when the strip is empty.
    if (index < 0 || index >= m_cells.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    updateFocusRing();
    // Only as far as it takes to show the whole thumbnail, with its margin.
    m_horizontalCV->ensureWidgetVisible(m_cells[index], SideMargin, 0);
    emit currentIndexChanged(index);
}

void VerticalCVCell::updateFocusRing()
{
    const bool focused = m_horizontalCV->hasFocus();
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setFocusRingShown(focused && i == m_currentIndex);
}

bool VerticalCVCell::stripKeyPressed(int key)
{
    // Handled keys return true even when the move is ignored at an end, so they never reach the
    // list.
    switch (key) {
    case Qt::Key_Left:
        setCurrentIndex(m_currentIndex - 1);
        return true;
    case Qt::Key_Right:
        setCurrentIndex(m_currentIndex + 1);
        return true;
    case Qt::Key_Home:
        setCurrentIndex(0);
        return true;
    case Qt::Key_End:
        setCurrentIndex(int(m_cells.size()) - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current thumbnail (-1), Enter and Space open nothing.
        if (m_currentIndex >= 0)
            didSelectItem(m_currentIndex);
        return true;
    default:
        return false;
    }
}

void VerticalCVCell::scrollToItem(int index, bool animated)
{
    if (index < 0 || index >= m_cells.size())
        return;
    QScrollBar *bar = m_horizontalCV->horizontalScrollBar();
    // Centres the thumbnail: a cell from x 240 to 339 has its centre at 289, which in a 300-wide
    // viewport gives 289 - 150 = 139, then kept within the scroll bar's range.
    const int centred = m_cells[index]->geometry().center().x()
                        - m_horizontalCV->viewport()->width() / 2;
    const int target = qBound(bar->minimum(), centred, bar->maximum());
    // The bar jumps straight there when no animation is wanted or it is already at the target.
    if (!animated || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(250);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The animation is parented to the row and deletes itself once it stops.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VerticalCVCell::didSelectItem(int index)
{
    // A row without both records or without a delegate opens nothing.
    if (!m_subCategory || !m_parentCategory || !m_delegate)
        return;
    // The category key (catName) and 1-based template number go to the delegate, which builds the
    // editor's address from them.
    m_delegate->editTemplate(m_subCategory->catName, m_parentCategory->categoryName, index + 1);
}

} // namespace velloria
