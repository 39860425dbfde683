#include "sheet/sheet_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavi {
namespace {

std::vector<Text> withOpening(std::vector<Text> body) {
  std::vector<Text> lines = {"====", "header", "----"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

std::vector<Text> linesOf(const SheetRunner& runner) { return runner.lines; }

// Continuation lines stay with the runner line before them, so every reader
// sees a runner's past races together.
TEST(SheetReaderTest, RunnersKeepTheirContinuationLinesInPlaceOrder) {
  std::vector<SheetBlock> blocks = readSheetBlocks(withOpening({
      "D stray",  // before any runner line: no runner's
      "RCNO    01R ",
      "@a",
      "D a2",
      "D a3",
      "",  // an empty line is a runner line
      "D e2",
      "-",
      "@b",  // a block without a header keeps the one before it
      "-",
      "@after the last separator",
  }));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].raceNumberText, "01R");
  EXPECT_EQ(blocks[0].headerLine, "RCNO    01R ");
  ASSERT_EQ(blocks[0].runners.size(), 2u);
  EXPECT_EQ(linesOf(blocks[0].runners[0]), (std::vector<Text>{"@a", "D a2", "D a3"}));
  EXPECT_EQ(linesOf(blocks[0].runners[1]), (std::vector<Text>{"", "D e2"}));
  EXPECT_EQ(blocks[1].raceNumberText, "01R");
  ASSERT_EQ(blocks[1].runners.size(), 1u);
  EXPECT_EQ(blocks[1].runners[0].line(), "@b");
}

TEST(SheetReaderTest, RunnersBeyondEighteenAreLeftOutWithTheirContinuations) {
  std::vector<Text> body;
  for (int i = 1; i <= 20; ++i) {
    body.push_back("@" + std::to_string(i));
    body.push_back("D " + std::to_string(i));
  }
  body.push_back("-");
  std::vector<SheetBlock> blocks = readSheetBlocks(withOpening(body));
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].runners.size(), static_cast<std::size_t>(kSheetBlockRunners));
  EXPECT_EQ(linesOf(blocks[0].runners.back()), (std::vector<Text>{"@18", "D 18"}));
}

TEST(SheetReaderTest, ASheetOfOpeningLinesOnlyHasNoBlocks) {
  EXPECT_TRUE(readSheetBlocks({}).empty());
  EXPECT_TRUE(readSheetBlocks({"=", "h", "-"}).empty());
  // The opening separator closes nothing.
  EXPECT_EQ(readSheetBlocks(withOpening({"-"})).size(), 1u);
}

}  // namespace
}  // namespace tavi
