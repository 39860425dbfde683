#include "common/class_words.h"

namespace tavi {

namespace {

// The conditions of the class table's columns: race types 11 and 12 (A and
// B) take all seven, 13 and 14 (C and D) begin at 500万下.
constexpr std::string_view kConditions[] = {"新馬",    "未出走",   "未勝利",  "500万下",
                                            "900万下", "1500万下", "オープン"};

}  // namespace

std::string_view classWords(std::string_view classCode) {
  if (classCode.size() != 2 || classCode[0] < 'A' || classCode[0] > 'D') return {};
  const int first = classCode[0] <= 'B' ? 0 : 3;
  const int column = first + (classCode[1] - '1');
  if (classCode[1] < '1' || column > 6) return {};
  return kConditions[column];
}

std::string classCodeAndWords(std::string_view classCode) {
  const std::string_view words = classWords(classCode);
  return words.empty() ? std::string(classCode) : std::string(classCode) + " " + std::string(words);
}

}  // namespace tavi
