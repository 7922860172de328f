#pragma once

#include <QCoreApplication>
#include <QThread>

namespace velloria {

// Whether the caller runs on the application's main thread, which owns the app's caches of
// shaped texts and parsed art.
inline bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace velloria
