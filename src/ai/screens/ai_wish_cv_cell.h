#pragma once

#include <QStyledItemDelegate>

namespace velloria {

// Paints one category of the assistant screens ("AiWishCVCell"): a white card with corner radius
// 8 holding the icon, the title and the description, two to a row. An item is (list width - 10)
// / 2 wide and as high as the screen says; the 10 points between the columns and between the rows
// are the gaps. A row with a border colour gets a 2-point border in it.
class AiWishCVCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("AiWishCVCell");
    static constexpr int CornerRadius = 8;
    static constexpr int Gap = 10;
    static constexpr int BorderWidth = 2;

    enum Role { DescRole = Qt::UserRole + 1, IconNameRole, BorderColorRole };

    // Where a card's parts go within the card.
    struct Geometry {
        QRect iconImage;
        QRect titleLbl;
        QRect descLbl;
    };
    static Geometry geometry(const QRect &card);

    // The size of one item for a list that wide.
    static QSize itemSize(int listWidth, int itemHeight);
    // The card within the space the list gives the item at `row`, whose right half holds the gap
    // between the columns and whose bottom the gap under the row; the right column's cards end at
    // the list's right edge.
    QRect cardRect(const QRect &space, int row) const;

    explicit AiWishCVCell(int itemHeight, QObject *parent = nullptr);

    void setListWidth(int width) { m_listWidth = width; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_itemHeight;
    int m_listWidth = 0;
};

} // namespace velloria
