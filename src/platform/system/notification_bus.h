#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace velloria {

// Named notifications without payload, delivered synchronously: post() returns after every
// observer of that name has run. An observer is removed when its context object dies.
class NotificationBus : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    explicit NotificationBus(QObject *parent = nullptr);

    // The app-wide bus the screens share ("updateValues" travels here).
    static NotificationBus &defaultBus();

    void post(const QString &name);
    void observe(const QString &name, QObject *context, Callback callback);
    void removeObserver(QObject *context);

private:
    struct Observer {
        QPointer<QObject> context;
        Callback callback;
    };

    QHash<QString, QList<Observer>> m_observers;
};

} // namespace velloria
