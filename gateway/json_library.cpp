// Boost.JSON compiled into the gateway itself (Debian ships it as headers with no library).
#include <boost/json/src.hpp>
