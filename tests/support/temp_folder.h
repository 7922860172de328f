#pragma once

#include <string>

namespace velloria::test {

// A new empty folder in the system's temporary folder, named `prefix` and six random characters;
// empty when none could be made.
std::string makeTempFolder(const std::string &prefix);

} // namespace velloria::test
