#pragma once

#include <memory>

namespace velloria {

class AppServices;
class Storyboard;

// The storyboard "Main": every screen the app can open by identifier, and the tabs of "TabbarVC".
// Screens join it as they are built.
std::unique_ptr<Storyboard> makeMainStoryboard(AppServices &services);

} // namespace velloria
