#include <gtest/gtest.h>

#include "testing/qtprogram/qt_program.hpp"

TEST(TavrelProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(TAVREL_PROGRAM); }
