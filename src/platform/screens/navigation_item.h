#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

namespace velloria {

// One button of a navigation bar: a text or an icon (drawn in `tint` when it is set) and what a
// click does.
struct BarButton {
    QString text{};
    QIcon icon{};
    QSize iconSize = QSize(24, 24);
    QColor tint{};
    std::function<void()> handler{};
};

// What a screen shows in the navigation bar while it is on top: the title, the buttons on each
// side and whether the back button is hidden. Every change emits changed() so the bar follows.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr) : QObject(parent) {}

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QList<BarButton> leftBarButtons() const { return m_left; }
    QList<BarButton> rightBarButtons() const { return m_right; }
    void setLeftBarButtons(const QList<BarButton> &buttons);
    void setRightBarButtons(const QList<BarButton> &buttons);
    void setLeftBarButton(const BarButton &button) { setLeftBarButtons({button}); }
    void setRightBarButton(const BarButton &button) { setRightBarButtons({button}); }

    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

signals:
    void changed();

private:
    QString m_title;
    QList<BarButton> m_left;
    QList<BarButton> m_right;
    bool m_hidesBackButton = false;
};

} // namespace velloria
