#pragma once

#include <QWidget>

class QLabel;

namespace velloria {

class CornerView;

// One row of the export chooser: a rounded background with the name, a description under it and
// the mark of the current choice on the right. A left click that ends inside emits tapped(), as
// do Enter and Space while it has focus.
class ExportCollectionViewCell : public QWidget {
    Q_OBJECT
    // Shown to assistive technologies by TappableAccessible.
    Q_CLASSINFO("AccessibleRole", "RadioButton")
public:
    static inline const QString ReuseIdentifier = QStringLiteral("ExportCollectionViewCell");

    explicit ExportCollectionViewCell(QWidget *parent = nullptr);

    QLabel *nameLbl() const { return m_nameLbl; }
    QLabel *desc() const { return m_desc; }
    CornerView *background() const { return m_background; }
    QLabel *selectedIconImageView() const { return m_selectedIconImageView; }
    // The name's offset from the row's middle; negative moves it up to make room for the
    // description.
    int nameTopConstraint() const { return m_nameTopConstraint; }
    void setNameTopConstraint(int offset);

    // The colours and mark of a chosen or an ordinary row.
    void setSelectedLook(bool selected);
    bool isSelectedLook() const { return m_selectedLook; }
    QColor backgroundColor() const;

signals:
    void tapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void arrange();

    CornerView *m_background;
    QLabel *m_nameLbl;
    QLabel *m_desc;
    QLabel *m_selectedIconImageView;
    int m_nameTopConstraint = 0;
    bool m_selectedLook = false;
    // A tap is a left press and a left release inside the row.
    bool m_leftPressed = false;
};

} // namespace velloria
