#include "speedindex/last_line_index.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tavi {
namespace {

TEST(LastLineIndex, ShortLinesAndEmptyValues) {
  LastLineIndex index(4, 2);
  for (const char* line : {"abcdXY", "abcdZ", "ab", "", "abc", "abcdQQQQ"}) index.add(line);
  EXPECT_EQ(index.find("abcd"), "QQ");
  EXPECT_EQ(index.find("ab"), "");
  EXPECT_EQ(index.find(""), "");
  EXPECT_EQ(index.find("abc"), "");
  EXPECT_EQ(index.find("a"), std::nullopt);
  EXPECT_EQ(index.find("abcdQ"), std::nullopt);
  EXPECT_EQ(index.size(), 4u);
  EXPECT_EQ(index.lastLineOf("abcd"), 5u);
  EXPECT_EQ(index.lastLineOf("ab"), 2u);
  EXPECT_EQ(index.lastLineOf("a"), std::nullopt);
}

// The lines in force of a table, as the database marks them, are the ones
// the index finds: the last of each key, a short line being its own key.
TEST(LastLineIndex, TheLinesInForceAreTheLastOfTheirKeys) {
  const std::vector<std::string> lines = {"abcdXY", "abcdZ", "ab", "", "abc", "ab", "abcdQQQQ", ""};
  EXPECT_EQ(linesInForce(lines, 4),
            (std::vector<bool>{false, false, false, false, true, true, true, true}));
  EXPECT_TRUE(linesInForce({}, 4).empty());
}

// Enough keys to make the index grow many times, each key given several
// times, compared with the last value a map keeps.
TEST(LastLineIndex, AgreesWithAMapThroughGrowth) {
  LastLineIndex index(8, 4);
  std::map<std::string, std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20000; ++i) {
      std::string key = std::to_string(i * 7919 % 100003);
      std::string value = std::to_string(round) + std::to_string(i % 10);
      index.add(key + std::string(8 - std::min<std::size_t>(8, key.size()), ' ') + value);
      expected[key + std::string(8 - std::min<std::size_t>(8, key.size()), ' ')] = value;
    }
  }
  EXPECT_EQ(index.size(), expected.size());
  for (const auto& [key, value] : expected) ASSERT_EQ(index.find(key), value) << key;
  EXPECT_EQ(index.find("99999999"), std::nullopt);
}

TEST(LastLineIndex, RestrictedToKeysKeepsOnlyTheirLines) {
  LastLineIndex index(4, 2);
  index.restrictTo({"abcd", "wxyz", "ab", "abcd"});
  for (const char* line : {"abcd11", "efgh22", "abcd33", "ab", "abc"}) index.add(line);
  EXPECT_EQ(index.find("abcd"), "33");
  EXPECT_EQ(index.find("ab"), "");
  EXPECT_EQ(index.find("wxyz"), std::nullopt);  // wanted, but in no line
  EXPECT_EQ(index.find("efgh"), std::nullopt);  // in a line, but not wanted
  EXPECT_EQ(index.find("abc"), std::nullopt);
  EXPECT_EQ(index.size(), 2u);
  // The lines skipped are counted: the last line of abcd is the third.
  EXPECT_EQ(index.lastLineOf("abcd"), 2u);
  EXPECT_EQ(index.lastLineOf("wxyz"), std::nullopt);
}

}  // namespace
}  // namespace tavi
