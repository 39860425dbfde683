/*
 * Checks the exact text of progressLine() at the start, midway, at the end and when cut short.
 */
#include "history/progress_bar.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(ProgressBar, Line) {
  EXPECT_EQ(progressLine(0, 288, "9504225", 0.2, 79),
            "[..............................]  0/288  9504225  0:00 elapsed");
  EXPECT_EQ(progressLine(96, 288, "9506113", 30, 79),
            "[##########....................]  96/288  9506113  0:30 elapsed, 1:00 left");
  EXPECT_EQ(progressLine(2880, 2880, "0412265", 3725, 100),
            "[##############################]  2880/2880  0412265  1:02:05 elapsed, 0:00 left");
  // 30 * 1 / 2 fills 15 cells; 20 bytes hold the bracket, these and 4 dots.
  EXPECT_EQ(progressLine(1, 2, "9504225", 1, 20), "[###############....");
}

}  // namespace
}  // namespace tavi
