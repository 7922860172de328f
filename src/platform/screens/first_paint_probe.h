#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace velloria {

// Runs a callback once, on the turn of the event loop after the window (or any widget in it) has
// first painted. Header-only so that a bare comparison window can use the very same probe
// without linking Velloria.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget *window, std::function<void()> callback)
        : QObject(window), m_window(window), m_callback(std::move(callback))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_callback && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            QMetaObject::invokeMethod(this, std::exchange(m_callback, {}), Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_callback;
};

// For start-up measurements: with --quit-after-first-paint, prints "first-paint" on stdout once
// the window has painted, and quits.
struct FirstPaintProbe {
    static bool requested(int argc, char **argv)
    {
        for (int i = 1; i < argc; ++i) {
            if (qstrcmp(argv[i], "--quit-after-first-paint") == 0)
                return true;
        }
        return false;
    }

    static void install(QWidget *window)
    {
        new FirstPaintWatcher(window, [] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
};

} // namespace velloria
