/*
 * Pins down which texts count as blank: the empty one and pure white space, nothing else.
 */
#include "platform/eel/eel.h"

#include <gtest/gtest.h>

namespace {

TEST(BlankText, IsNothingButWhiteSpace) {
  EXPECT_TRUE(eel::isBlank(""));
  EXPECT_TRUE(eel::isBlank(" \t\r\n\v\f"));
  EXPECT_FALSE(eel::isBlank(" y = x "));
  EXPECT_FALSE(eel::isBlank("// a comment is not blank, though it compiles to nothing"));
}

}  // namespace
