#pragma once

#include "platform/screens/navigation_item.h"

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace velloria {

// The bar at the top of a navigation stack: a back button or the left buttons, a centred
// title and the right buttons, rebuilt from the top screen's navigation item.
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 44;

    explicit NavigationBar(QWidget *parent = nullptr);

    // `backTitle` empty means no back button.
    void setItem(const NavigationItem *item, const QString &backTitle);
    QString title() const { return m_fullTitle; }
    QList<QToolButton *> leftButtons() const { return m_left; }
    QList<QToolButton *> rightButtons() const { return m_right; }
    QToolButton *backButton() const { return m_back; }

    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &tint) { m_tint = tint; }

signals:
    void backTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *makeButton(const BarButton &button);
    void clearButtons();
    void arrange();

    QLabel *m_title;
    QString m_fullTitle;
    QToolButton *m_back = nullptr;
    QList<QToolButton *> m_left;
    QList<QToolButton *> m_right;
    QColor m_tint = QColor(0x00, 0x7a, 0xff);
};

} // namespace velloria
