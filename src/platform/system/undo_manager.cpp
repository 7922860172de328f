/*
 * Keeps two stacks of actions and routes each new one by the current mode, so an action that
 * registers its own reverse while it runs fills the opposite stack. Destroyed targets purge their
 * steps.
 */
#include "undo_manager.h"

namespace velloria {

UndoManager::UndoManager(QObject *parent) : QObject(parent) {}

void UndoManager::registerUndo(QObject *target, Action action)
{
    if (!action)
        return;
    // Each target is connected once; m_watched stops a second connection when several steps share
    // it.
    if (target && !m_watched.contains(target)) {
        m_watched.insert(target);
        connect(target, &QObject::destroyed, this, [this, target] { forget(target); });
    }
    // hasTarget tells a step registered without a target, which never expires, apart from one
    // whose QPointer has gone null.
    Step step{target, target != nullptr, std::move(action)};
    switch (m_mode) {
    case Mode::Normal:
        m_undo.append(std::move(step));
        m_redo.clear();
        break;
    case Mode::Undoing:
        m_redo.append(std::move(step));
        break;
    case Mode::Redoing:
        m_undo.append(std::move(step));
        break;
    }
    emit changed();
}

void UndoManager::undo()
{
    run(m_undo, Mode::Undoing);
}

void UndoManager::redo()
{
    run(m_redo, Mode::Redoing);
}

void UndoManager::removeAllActions()
{
    if (m_undo.isEmpty() && m_redo.isEmpty())
        return;
    m_undo.clear();
    m_redo.clear();
    emit changed();
}

void UndoManager::run(QList<Step> &stack, Mode mode)
{
    if (stack.isEmpty())
        return;
    const Step step = stack.takeLast();
    // A step whose target is gone has nothing left to act on; it is dropped unrun.
    if (!step.hasTarget || step.target) {
        // The previous mode is restored rather than Normal, so a run nested inside another returns
        // to the outer one's mode.
        const Mode previous = m_mode;
        m_mode = mode;
        step.action();
        m_mode = previous;
    }
    emit changed();
}

void UndoManager::forget(QObject *target)
{
    m_watched.remove(target);
    const auto dead = [target](const Step &step) {
        // Matches both a pointer already cleared and one still equal to target, whichever the
        // QPointer shows while destroyed is emitted.
        return step.hasTarget && (!step.target || step.target == target);
    };
    const qsizetype removed = m_undo.removeIf(dead) + m_redo.removeIf(dead);
    if (removed > 0)
        emit changed();
}

} // namespace velloria
