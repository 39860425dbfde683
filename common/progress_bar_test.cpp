/*
 * Checks the text of the line from a table of cases, then the exact bytes a bar writes to a
 * temporary file, on a clock the tests advance themselves. Each bar lives in an inner block, so
 * that its destructor's clear() has written before written() reads the file.
 */
#include "common/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tavi {
namespace {

TEST(ProgressBar, Line) {
  // Width 20 cuts inside the bar: the bracket, 15 marks for half of 30, and 4 dots. A total of 0
  // shows a full bar and no time left.
  struct Case {
    int done, total;
    const char* item;
    double elapsed;
    std::size_t width;
    const char* line;
  } cases[] = {
      {0, 288, "9504225", 0.2, 79,
       "[..............................]  0/288  9504225  0:00 elapsed"},
      {96, 288, "9506113", 30, 79,
       "[##########....................]  96/288  9506113  0:30 elapsed, 1:00 left"},
      {2880, 2880, "", 3725, 100, "[##############################]  2880/2880  1:02:05 elapsed"},
      {1, 2, "9504225", 1, 20, "[###############...."},
      {0, 0, "", 0, 79, "[##############################]  0/0  0:00 elapsed"},
      {288, 288, "the returns' intervals", 41, 79,
       "288/288 done  the returns' intervals  0:41 elapsed"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(progressLine(c.done, c.total, c.item, c.elapsed, c.width), c.line)
        << c.done << "/" << c.total;
}

// Takes the file's position as its length, so it must be called while the position still stands at
// the end of what was written. It leaves the position at the start.
std::string written(std::FILE* file) {
  std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::rewind(file);
  return bytes;
}

// On a terminal the line is redrawn in place, at most ten times a second
// but always for the first item, the end and each stage after it; a message
// stands above it.
TEST(ProgressBar, DrawsInPlaceTimedByTheClock) {
  FixedClock clock{Date{1995, 5, 7}};
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    ProgressBar bar(file, clock, /*terminal=*/true);
    bar.show(0, 4, "9912285");
    clock.advance(0.05);
    bar.show(1, 4, "0001055");  // too soon: not drawn
    clock.advance(1);
    // Due, 1.05 seconds after the first drawing. The time left is 1.05 / 2 * 2 = 1.05 seconds,
    // shown as 0:01.
    bar.show(2, 4, "0001063");
    bar.message("tavirune: skipped 0001063");
    clock.advance(0.01);
    // Only 0.01 seconds after the last drawing, but done equals total. The empty item also removes
    // 0001063 from the line.
    bar.show(4, 4, "");
    clock.advance(0.01);
    bar.show(4, 4, "the returns' intervals");
  }
  // Ends in the bar's opening bracket, so the expected texts of the message, the stage and the
  // final erasing, which have none, spell out the escape themselves.
  const std::string bar = "\r\x1b[K[";
  EXPECT_EQ(written(file),
            bar + "..............................]  0/4  9912285  0:00 elapsed" + bar +
                "###############...............]  2/4  0001063  0:01 elapsed, "
                "0:01 left" +
                "\r\x1b[Ktavirune: skipped 0001063\n" + bar +
                "###############...............]  2/4  0001063  0:01 elapsed, "
                "0:01 left" +
                bar + "##############################]  4/4  0:01 elapsed" +
                "\r\x1b[K4/4 done  the returns' intervals  0:01 elapsed" + "\r\x1b[K");
  std::fclose(file);
}

TEST(ProgressBar, ElsewhereOnlyTheMessages) {
  FixedClock clock{Date{1995, 5, 7}};
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // No line is ever drawn here, so shown_ stays false and neither message() nor the destructor
    // writes an escape sequence.
    ProgressBar bar(file, clock);  // a file is no terminal
    bar.show(0, 2, "9505075");
    bar.message("tavirune: skipped 9505075");
    bar.show(2, 2, "");
  }
  EXPECT_EQ(written(file), "tavirune: skipped 9505075\n");
  std::fclose(file);
}

}  // namespace
}  // namespace tavi
