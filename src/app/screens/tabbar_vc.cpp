/*
 * Root tab bar that switches to the light palette once its view loads.
 */
#include "tabbar_vc.h"

namespace velloria {

TabbarVC::TabbarVC(QWidget *parent) : TabBarController(parent) {}

void TabbarVC::viewDidLoad()
{
    TabBarController::viewDidLoad();
    setPalette(lightPalette());
}

} // namespace velloria
