#pragma once

#include "platform/screens/screen.h"
#include "wait.h"

#include <QPointer>
#include <QStringList>

#include <ostream>

// Readable lifecycle logs in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace velloria::test {

// A screen that writes each lifecycle hook it hears into a shared log as "name:hook".
class RecordingScreen : public Screen {
public:
    RecordingScreen(const QString &name, QStringList *log) : m_name(name), m_log(log) {}

    void viewDidLoad() override { record(QStringLiteral("load")); }
    void viewWillAppear(bool animated) override { record(QStringLiteral("willAppear"), animated); }
    void viewDidAppear(bool animated) override { record(QStringLiteral("didAppear"), animated); }
    void viewWillDisappear(bool animated) override
    {
        record(QStringLiteral("willDisappear"), animated);
    }
    void viewDidDisappear(bool animated) override
    {
        record(QStringLiteral("didDisappear"), animated);
    }

    bool lastAnimated() const { return m_lastAnimated; }

private:
    void record(const QString &hook, bool animated = false)
    {
        m_lastAnimated = animated;
        m_log->append(m_name + u':' + hook);
    }

    QString m_name;
    QStringList *m_log;
    bool m_lastAnimated = false;
};

// Screens go with deleteLater(); the test's own turn never reaches the loop level that runs
// those, so this flushes them while waiting.
template <typename T>
bool waitUntilDeleted(const QPointer<T> &object, int timeoutMs = 5000)
{
    return waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return object.isNull();
        },
        timeoutMs);
}

} // namespace velloria::test
