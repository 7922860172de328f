/*
 * Maps identifiers to screen factories. instantiate runs the factory and stamps the screen with
 * this storyboard, and presentModally builds on instantiate.
 */
#include "storyboard.h"

#include "platform/screens/screen.h"

#include <QDebug>

namespace velloria {

void Storyboard::registerScreen(const QString &identifier, Factory factory)
{
    // Registering an identifier again replaces its factory.
    m_factories.insert(identifier, std::move(factory));
}

Screen *Storyboard::instantiate(const QString &identifier) const
{
    const auto factory = m_factories.constFind(identifier);
    // An empty factory, or one that returns nullptr, is treated as an unknown identifier.
    Screen *screen = factory != m_factories.cend() && *factory ? (*factory)() : nullptr;
    if (!screen) {
        qWarning().noquote() << "Storyboard" << m_name << "has no screen with the identifier"
                             << identifier;
        return nullptr;
    }
    screen->m_storyboard = this;
    return screen;
}

void Storyboard::presentModally(const QString &identifier, Screen *over) const
{
    // Nothing is instantiated in this case, so no screen is built only to be thrown away.
    if (!over || over->presentedScreen())
        return;
    if (Screen *screen = instantiate(identifier))
        over->present(screen, Screen::PresentationStyle::Modal, true);
}

} // namespace velloria
