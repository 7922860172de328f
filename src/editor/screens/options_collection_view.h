#pragma once

#include "editor/screens/editor_options.h"

#include <QColor>
#include <QList>
#include <QWidget>

namespace velloria {

class EditorOptionsCVCell;

// An option strip: one EditorOptionsCVCell per entry, side by side in equal shares; a tap on an
// entry runs its selection.
class OptionsCollectionView : public QWidget {
    Q_OBJECT
public:
    explicit OptionsCollectionView(QWidget *parent = nullptr);

    // Rebuilds the cells; see EditorOptionsCVCell::fill for the colours.
    void reload(const QList<EditorOptions> &options, const QColor &labelColor, const QColor &tint);
    int count() const { return int(m_cells.size()); }
    EditorOptionsCVCell *cell(int row) const { return m_cells.value(row); }
    // What a tap on row `row` does.
    void select(int row);

private:
    QList<EditorOptions> m_options;
    QList<EditorOptionsCVCell *> m_cells;
};

} // namespace velloria
