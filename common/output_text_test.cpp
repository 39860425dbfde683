/*
 * Checks that formatted text of 602 characters comes back uncut and that widths pad left.
 */
#include "common/output_text.h"

#include <gtest/gtest.h>

namespace tavi::output {
namespace {

TEST(OutputText, FormatKeepsLongTextWhole) {
  const std::string name(600, 'x');
  EXPECT_EQ(format("%s|%d", name.c_str(), 7), name + "|7");
  EXPECT_EQ(format("%5.1f%%", 12.345), " 12.3%");
}

}  // namespace
}  // namespace tavi::output
