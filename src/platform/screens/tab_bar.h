#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

namespace velloria {

// The strip of tabs at the bottom of the window: an icon over a title per tab, the selected tab
// drawn in the tint colour. A click reports the tab's index; Tab reaches each tab, and Space
// chooses the focused one.
class TabBar : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title;
        QIcon icon;
    };
    static constexpr int Height = 56;

    explicit TabBar(QWidget *parent = nullptr);

    void setItems(const QList<Item> &items);
    void setSelectedIndex(int index);
    void setTintColor(const QColor &tint);
    QToolButton *button(int index) const;

signals:
    void tapped(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QList<Item> m_items;
    QButtonGroup *m_group;
    QList<QToolButton *> m_buttons;
    QColor m_tint = QColor::fromRgbF(0.0f, 0.8369148f, 0.4321073f);
};

} // namespace velloria
