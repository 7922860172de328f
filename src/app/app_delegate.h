/*
 * Declares a QObject whose one member is a launch hook.
 */
#pragma once

#include <QObject>

namespace velloria {

class AppDelegate : public QObject {
    Q_OBJECT
public:
    bool didFinishLaunching();
};

} // namespace velloria
