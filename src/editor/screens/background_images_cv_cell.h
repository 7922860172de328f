#pragma once

#include <QStyledItemDelegate>

namespace velloria {

// Draws one gradient or background picture, 60 × 60 with corners of radius 8: the picture
// (PictureRole) once it has come, a grey activity indicator while it loads (LoadingRole), and
// nothing when its download failed.
class BackgroundImagesCVCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { PictureRole = Qt::UserRole + 1, LoadingRole };
    static constexpr QSize CellSize{60, 60};

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return CellSize;
    }
};

} // namespace velloria
