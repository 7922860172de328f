#include "accessible_factory.h"

#include "platform/screens/tab_bar.h"
#include "platform/screens/tappable_accessible.h"

#include <QAccessibleWidget>
#include <QToolButton>

namespace velloria {

namespace {

// One tab of the tab bar: a page tab named by its title, selected while it is the chosen tab.
class TabAccessible : public QAccessibleWidget {
public:
    explicit TabAccessible(QToolButton *button) : QAccessibleWidget(button, QAccessible::PageTab)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            QMetaObject::invokeMethod(button(), &QAbstractButton::click, Qt::QueuedConnection);
    }

private:
    QToolButton *button() const { return static_cast<QToolButton *>(widget()); }
};

} // namespace

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Asked once per class of the object's hierarchy, most derived first: answer only for the
    // object's own class so that Qt's interfaces still serve everything else.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (qobject_cast<TabBar *>(widget))
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    if (auto *button = qobject_cast<QToolButton *>(widget);
        button && qobject_cast<TabBar *>(button->parentWidget())) {
        return new TabAccessible(button);
    }
    if (const QAccessible::Role role = TappableAccessible::declaredRole(object);
        role != QAccessible::NoRole) {
        return new TappableAccessible(widget, role);
    }
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::removeFactory(accessibleFactory);
    QAccessible::installFactory(accessibleFactory);
}

} // namespace velloria
