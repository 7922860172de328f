/*
 * Flags, without stopping the test, a home folder that could not be made.
 */
#include "temp_home.h"

#include <gtest/gtest.h>

namespace velloria::test {

TempHome::TempHome()
{
    EXPECT_TRUE(m_dir.isValid());
}

} // namespace velloria::test
