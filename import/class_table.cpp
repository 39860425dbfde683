/*
 * Looks up a race's class code by a linear search over a fixed table of 22 five-byte keys.
 * raceClassCode lets the race type pick one of the three condition codes, joins the two and
 * searches for the result. Type "12" with condition code 2 "999" becomes "12999" and gives "B7".
 */
#include "import/class_table.h"

#include <array>
#include <string>

namespace tavi {
namespace {

struct ClassRow {
  std::string_view combined;
  std::string_view classCode;
};

constexpr std::array<ClassRow, 22> kClassTable{{
    {"11701", "A1"}, {"11702", "A2"}, {"11703", "A3"}, {"11005", "A4"}, {"11009", "A5"},
    {"11015", "A6"}, {"11999", "A7"}, {"12701", "B1"}, {"12702", "B2"}, {"12703", "B3"},
    {"12005", "B4"}, {"12009", "B5"}, {"12015", "B6"}, {"12999", "B7"}, {"13005", "C1"},
    {"13009", "C2"}, {"13015", "C3"}, {"13999", "C4"}, {"14005", "D1"}, {"14009", "D2"},
    {"14015", "D3"}, {"14999", "D4"},
}};

// As wide as a real class code, so a fixed-width line keeps its columns.
constexpr std::string_view kNoClass = "  ";

}  // namespace

Text classCodeOf(std::string_view combinedCode) {
  for (const ClassRow& row : kClassTable) {
    if (row.combined == combinedCode) return Text(row.classCode);
  }
  return Text(kNoClass);
}

std::string_view chosenConditionCode(std::string_view raceTypeCode, std::string_view condition1,
                                     std::string_view condition2, std::string_view condition3) {
  if (raceTypeCode == "11") return condition1;
  if (raceTypeCode == "12" || raceTypeCode == "13") return condition2;
  if (raceTypeCode == "14") return condition3;
  return {};
}

Text raceClassCode(std::string_view raceTypeCode, std::string_view condition1,
                   std::string_view condition2, std::string_view condition3) {
  // Without this test, a five-byte race type such as "11701" would be joined with an empty
  // condition code and found as "A1".
  if (raceTypeCode != "11" && raceTypeCode != "12" && raceTypeCode != "13" &&
      raceTypeCode != "14") {
    return Text(kNoClass);
  }
  std::string combined(raceTypeCode);
  combined += chosenConditionCode(raceTypeCode, condition1, condition2, condition3);
  return classCodeOf(combined);
}

}  // namespace tavi
