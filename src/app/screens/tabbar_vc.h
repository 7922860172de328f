#pragma once

#include "platform/screens/tab_bar_controller.h"

namespace velloria {

// The app's root: the tab bar whose tabs the storyboard "Main" lays down.
class TabbarVC : public TabBarController {
    Q_OBJECT
public:
    explicit TabbarVC(QWidget *parent = nullptr);

    void viewDidLoad() override;
};

} // namespace velloria
