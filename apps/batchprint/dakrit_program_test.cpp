// The program itself, started as its own process.
#include <gtest/gtest.h>

#include "testing/qtprogram/qt_program.hpp"

namespace {

TEST(DakritProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(DAKRIT_PROGRAM); }

}  // namespace
