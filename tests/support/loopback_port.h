#pragma once

namespace velloria::test {

// A port on 127.0.0.1 that nothing listens on, for a server that must be told its port.
int unusedLoopbackPort();

} // namespace velloria::test
