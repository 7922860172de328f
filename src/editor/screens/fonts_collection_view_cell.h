#pragma once

#include <QStyledItemDelegate>

namespace velloria {

// Draws one family of the font list: its name in the list's own font in a 120 × 50 cell with a
// rounded border, accent green on the highlighted row and light grey elsewhere.
class FontsCollectionViewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr QSize CellSize{120, 50};

    void setHighlightedRow(int row) { m_highlightedRow = row; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return CellSize;
    }

private:
    int m_highlightedRow = 0;
};

} // namespace velloria
