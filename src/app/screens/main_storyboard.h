#pragma once

#include <functional>
#include <memory>

namespace velloria {

class AppServices;
class ManagedObjectContext;
class Storyboard;

// The storyboard "Main": every screen the app can open by identifier, and the tabs of "TabbarVC".
// Screens join it as they are built. The countdown screens take the store's main context from
// `context`, on first use.
std::unique_ptr<Storyboard> makeMainStoryboard(
    AppServices &services, std::function<ManagedObjectContext *()> context = {});

} // namespace velloria
