/*
 * Keeps a list of observers per notification name, each with a guarded context pointer. observe()
 * appends one and ties its removal to the context's destroyed signal; post() runs a snapshot of
 * the list, then prunes entries whose context died meanwhile. defaultBus() is built on first use.
 */
#include "notification_bus.h"

namespace velloria {

NotificationBus::NotificationBus(QObject *parent) : QObject(parent) {}

NotificationBus &NotificationBus::defaultBus()
{
    static NotificationBus bus;
    return bus;
}

void NotificationBus::post(const QString &name)
{
    // A copy, so observers may add or remove observers while they run.
    const QList<Observer> observers = m_observers.value(name);
    for (const Observer &observer : observers) {
        // An earlier callback may have destroyed this context, so the pointer is checked again
        // before each call.
        if (observer.context)
            observer.callback();
    }
    // The list is looked up again because callbacks may have changed the hash during the loop.
    auto it = m_observers.find(name);
    if (it != m_observers.end())
        it->removeIf([](const Observer &observer) { return !observer.context; });
}

void NotificationBus::observe(const QString &name, QObject *context, Callback callback)
{
    if (!context || !callback)
        return;
    m_observers[name].append(Observer{context, std::move(callback)});
    connect(context, &QObject::destroyed, this, [this, context] { removeObserver(context); },
            Qt::DirectConnection);
}

void NotificationBus::removeObserver(QObject *context)
{
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it)
        it->removeIf([context](const Observer &observer) {
            // Besides the given context, entries whose context is already gone are swept out of
            // every name.
            return !observer.context || observer.context == context;
        });
}

} // namespace velloria
