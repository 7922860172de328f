#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

namespace velloria {

// A history of undo and redo steps. A step registered during a normal change goes on the undo
// stack and clears the redo stack; steps registered while an undo runs go on the redo stack, and
// while a redo runs on the undo stack (the redo stack is kept). Steps die with their target.
class UndoManager : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject *parent = nullptr);

    // A null target is allowed and never expires.
    void registerUndo(QObject *target, Action action);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    bool isUndoing() const { return m_mode == Mode::Undoing; }
    bool isRedoing() const { return m_mode == Mode::Redoing; }
    // One step each; nothing happens when there is none.
    void undo();
    void redo();
    void removeAllActions();

signals:
    // The stacks changed (a step registered, run or removed).
    void changed();

private:
    enum class Mode { Normal, Undoing, Redoing };
    struct Step {
        QPointer<QObject> target;
        bool hasTarget = false;
        Action action;
    };

    void run(QList<Step> &stack, Mode mode);
    void forget(QObject *target);

    QList<Step> m_undo;
    QList<Step> m_redo;
    QSet<QObject *> m_watched;
    Mode m_mode = Mode::Normal;
};

} // namespace velloria
