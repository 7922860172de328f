/*
 * Builds the three-entry options model when the view loads and hands it, with a label colour and
 * the accent tint, to the collection view. Each entry's action reaches the delegate through a
 * member pointer, and the delegate is looked up again at each tap.
 */
#include "editor_options_vc.h"

#include "editor/palette_colors.h"
#include "editor/screens/editor_options_delegate.h"
#include "editor/screens/options_collection_view.h"

#include <QVBoxLayout>

namespace velloria {

EditorOptionsVC::EditorOptionsVC(QWidget *parent)
    : Screen(parent), m_optionsCV(new OptionsCollectionView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_optionsCV);
}

void EditorOptionsVC::setDelegate(EditorOptionsDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    m_delegateOwner = owner;
}

EditorOptionsDelegate *EditorOptionsVC::delegate() const
{
    // Null once the owner object is destroyed, even if m_delegate still holds the old pointer.
    return m_delegateOwner ? m_delegate : nullptr;
}

void EditorOptionsVC::viewDidLoad()
{
    // Wraps a delegate member function in a closure that fetches the delegate when tapped, so
    // setDelegate can come before or after viewDidLoad.
    const auto call = [this](void (EditorOptionsDelegate::*action)()) {
        return [this, action] {
            if (EditorOptionsDelegate *target = delegate())
                (target->*action)();
        };
    };
    m_optionsModel = {
        {tr("Add Text"), QStringLiteral("AddText"), call(&EditorOptionsDelegate::addText)},
        {tr("Gallery"), QStringLiteral("Gallery"), call(&EditorOptionsDelegate::openGallery)},
        {tr("Background"), QStringLiteral("BgImage"),
         call(&EditorOptionsDelegate::showBackgroundOptions)},
    };
    m_optionsCV->reload(m_optionsModel, QColor::fromRgbF(0.322f, 0.71f, 0.663f, 1.0f),
                        accentGreen());
}

} // namespace velloria
