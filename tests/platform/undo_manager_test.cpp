/*
 * Drives UndoManager through scripts of sets, undos, redos and clears, then checks the value and
 * both flags. Each set on Value registers a step that calls set again with the old value. Running
 * an undo step therefore registers a new step, and the manager must file that one as redo. Further
 * tests check that isUndoing and isRedoing hold only while a step runs. They also check that a
 * step vanishes when its target is destroyed, with changed emitted on registration and again on
 * removal.
 */
#include "platform/system/undo_manager.h"

#include <gtest/gtest.h>

#include <memory>

using velloria::UndoManager;

namespace {

// A value changed the way the editor changes the card: each set registers a step that sets the
// old value back through the same operation.
struct Value : QObject {
    UndoManager &history;
    int value = 0;
    explicit Value(UndoManager &h) : history(h) {}
    void set(int v)
    {
        const int old = value;
        // Passing this as the target ties the step to this object's lifetime.
        history.registerUndo(this, [this, old] { set(old); });
        value = v;
    }
};

struct Script {
    const char *name;
    QList<int> commands; // >= 0 sets the value; -1 undo, -2 redo, -3 remove all
    int value;
    bool canUndo;
    bool canRedo;
};

// The scripts only set values of zero or more, so these negative codes cannot clash with a value.
constexpr int U = -1, R = -2, Clear = -3;

class UndoManagerScripts : public testing::TestWithParam<Script> {};

TEST_P(UndoManagerScripts, EndsInTheExpectedState)
{
    UndoManager history;
    Value v(history);
    for (int command : GetParam().commands) {
        if (command == U)
            history.undo();
        else if (command == R)
            history.redo();
        else if (command == Clear)
            history.removeAllActions();
        else
            v.set(command);
    }
    EXPECT_EQ(v.value, GetParam().value);
    EXPECT_EQ(history.canUndo(), GetParam().canUndo);
    EXPECT_EQ(history.canRedo(), GetParam().canRedo);
}

// In redoAfterTwoUndosAppliesFirst, sets of 5 and 7 stack two steps. Two undos take 7 to 5 to 0
// and stack two redos. One redo brings back 5, leaving one step of each kind.
INSTANTIATE_TEST_SUITE_P(
    History, UndoManagerScripts,
    testing::Values(Script{"fresh", {}, 0, false, false},
                    Script{"oneChange", {5}, 5, true, false},
                    Script{"undoOne", {5, U}, 0, false, true},
                    Script{"undoRedo", {5, U, R}, 5, true, false},
                    Script{"twoUndosRestoreFirst", {5, 7, U, U}, 0, false, true},
                    Script{"redoAfterTwoUndosAppliesFirst", {5, 7, U, U, R}, 5, true, true},
                    Script{"redoAll", {5, 7, U, U, R, R}, 7, true, false},
                    Script{"newChangeClearsRedo", {5, 7, U, 9}, 9, true, false},
                    Script{"undoPastEmptyDoesNothing", {5, U, U, U}, 0, false, true},
                    Script{"redoPastEmptyDoesNothing", {5, R, R}, 5, true, false},
                    Script{"removeAllEmptiesBoth", {5, 7, U, Clear}, 5, false, false}),
    [](const testing::TestParamInfo<Script> &info) { return std::string(info.param.name); });

TEST(UndoManager, ModeIsKnownWhileAStepRuns)
{
    UndoManager history;
    bool undoing = false, redoing = false;
    history.registerUndo(nullptr, [&] {
        undoing = history.isUndoing();
        // This registration happens while undo runs, so the manager stores it as the redo step;
        // redo then runs it and reads the flag inside.
        history.registerUndo(nullptr, [&] { redoing = history.isRedoing(); });
    });
    history.undo();
    history.redo();
    EXPECT_TRUE(undoing);
    EXPECT_TRUE(redoing);
    EXPECT_FALSE(history.isUndoing() || history.isRedoing());
}

TEST(UndoManager, StepsGoWithTheirTargetAndChangedIsSignalled)
{
    UndoManager history;
    int changed = 0;
    QObject::connect(&history, &UndoManager::changed, [&] { ++changed; });
    auto target = std::make_unique<QObject>();
    bool ran = false;
    history.registerUndo(target.get(), [&] { ran = true; });
    EXPECT_EQ(changed, 1);
    target.reset();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(changed, 2);
    history.undo();
    EXPECT_FALSE(ran);
}

} // namespace
