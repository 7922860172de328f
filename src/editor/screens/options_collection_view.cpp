/*
 * Lays entry cells side by side in a fixed-height 65-point row with 5 points between them. reload
 * deletes the old cells, keeps a copy of the options and builds one cell per entry. Each cell's
 * tap is wired to select with its row, and select runs that entry's selection.
 */
#include "options_collection_view.h"

#include "editor/screens/editor_options_cv_cell.h"

#include <QHBoxLayout>

namespace velloria {

namespace {

constexpr int CellHeight = 65;
constexpr int CellSpacing = 5;

} // namespace

OptionsCollectionView::OptionsCollectionView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(CellSpacing);
    setFixedHeight(CellHeight);
}

void OptionsCollectionView::reload(const QList<EditorOptions> &options, const QColor &labelColor,
                                   const QColor &tint)
{
    // Old cells are deleted before the rebuild, so taps bound to stale rows cannot fire.
    qDeleteAll(m_cells);
    m_cells.clear();
    m_options = options;
    for (int row = 0; row < m_options.size(); ++row) {
        auto *cell = new EditorOptionsCVCell(this);
        cell->fill(m_options[row].name, m_options[row].image, labelColor, tint);
        connect(cell, &EditorOptionsCVCell::tapped, this, [this, row] { select(row); });
        layout()->addWidget(cell);
        m_cells.append(cell);
    }
}

void OptionsCollectionView::select(int row)
{
    // A row out of range or an entry without a selection is ignored.
    if (row >= 0 && row < m_options.size() && m_options[row].selection)
        m_options[row].selection();
}

} // namespace velloria
