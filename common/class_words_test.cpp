#include "common/class_words.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi {
namespace {

// The table of TAVIFMT.DOC: A and B from 新馬, C and D from 500万下; any
// other text has no words.
TEST(ClassWords, NameTheConditionOfEveryCodeOfTheTable) {
  const struct {
    const char* code;
    const char* words;
  } cases[] = {
      {"A1", "新馬"},    {"A2", "未出走"},   {"A3", "未勝利"},   {"A7", "オープン"},
      {"B3", "未勝利"},  {"B4", "500万下"},  {"B6", "1500万下"}, {"C1", "500万下"},
      {"C2", "900万下"}, {"C4", "オープン"}, {"D3", "1500万下"}, {"D4", "オープン"},
      {"  ", ""},        {"A8", ""},         {"C5", ""},         {"D0", ""},
      {"E1", ""},        {"b3", ""},         {"", ""},           {"B33", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(classWords(c.code), c.words) << c.code;
  EXPECT_EQ(classCodeAndWords("B3"), "B3 未勝利");
  EXPECT_EQ(classCodeAndWords("  "), "  ");
}

}  // namespace
}  // namespace tavi
