#pragma once

#include <QColor>
#include <QListView>

class QStandardItemModel;

namespace velloria {

class AiWishCVCell;

// The two-column list of categories on the assistant screens: its cells are AiWishCVCell, sized
// again from the list's width whenever that changes. A click reports the row.
class CategoryGridView : public QListView {
    Q_OBJECT
public:
    CategoryGridView(int itemHeight, QWidget *parent = nullptr);

    // What one cell shows; an invalid border colour draws none.
    struct Item {
        QString title;
        QString message;
        QString iconName;
        QColor border{};
    };

    AiWishCVCell *cell() const { return m_cell; }

    // Shows these cells in place of the ones before.
    void reloadData(const QList<Item> &items);

signals:
    void rowTapped(int row);

protected:
    // The viewport narrows when the scroll bar comes: the cells follow its width, not the list's.
    bool viewportEvent(QEvent *event) override;

private:
    AiWishCVCell *m_cell;
    QStandardItemModel *m_items;
};

} // namespace velloria
