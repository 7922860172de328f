/*
 * Tests that a Storyboard builds a new screen from each registered factory on every call, marks it
 * and the screens inside it with that storyboard, and leaves the view unloaded. For an unknown
 * identifier it returns null and logs one warning naming the identifier. The second test installs
 * its own Qt message handler just for that call and then puts the previous handler back.
 */
#include "platform/screens/storyboard.h"

#include "platform/screens/navigation_controller.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velloria;
using namespace Qt::StringLiterals;

namespace {

// A subclass of its own, so qobject_cast can show that the factory's type came back rather than a
// plain Screen.
class EditorScreen : public Screen {
    Q_OBJECT
};

} // namespace

TEST(Storyboard, InstantiatesKnownIdentifiersAndMarksTheirOrigin)
{
    Storyboard main(u"Main"_s);
    main.registerScreen(u"EditorVC"_s, [] { return new EditorScreen; });
    // Wrapping an inner screen lets the test check that the storyboard mark also reaches the
    // embedded top screen.
    main.registerScreen(u"Stack"_s, [] { return new NavigationController(new Screen); });
    EXPECT_EQ(main.name(), u"Main");
    EXPECT_TRUE(main.contains(u"EditorVC"_s));

    std::unique_ptr<Screen> editor(main.instantiate(u"EditorVC"_s));
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(qobject_cast<EditorScreen *>(editor.get()), nullptr);
    EXPECT_EQ(editor->storyboard(), &main);
    EXPECT_FALSE(editor->isViewLoaded()) << "the caller sets fields before the view loads";

    std::unique_ptr<Screen> again(main.instantiate(u"EditorVC"_s));
    EXPECT_NE(again.get(), editor.get()) << "every instantiation is a new screen";

    std::unique_ptr<Screen> stack(main.instantiate(u"Stack"_s));
    auto *navigation = qobject_cast<NavigationController *>(stack.get());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->topScreen()->storyboard(), &main) << "embedded screens share it";
}

TEST(Storyboard, UnknownIdentifierGivesNothingAndAWarning)
{
    Storyboard main(u"Main"_s);
    QStringList warnings;
    // The handler must be a lambda with no captures so it can convert to a function pointer, so it
    // reaches the list through this static instead.
    static QStringList *sink = nullptr;
    sink = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtWarningMsg)
                sink->append(message);
        });
    Screen *screen = main.instantiate(u"NoSuchVC"_s);
    qInstallMessageHandler(previous);
    EXPECT_EQ(screen, nullptr);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(u"NoSuchVC"));
    EXPECT_EQ(Screen().storyboard(), nullptr);
}

#include "storyboard_test.moc"
