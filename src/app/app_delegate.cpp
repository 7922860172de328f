/*
 * A launch hook that does no work and always reports success.
 */
#include "app_delegate.h"

namespace velloria {

bool AppDelegate::didFinishLaunching()
{
    return true;
}

} // namespace velloria
