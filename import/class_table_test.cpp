#include "import/class_table.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

TEST(ClassTableTest, CombinedCodes) {
  const struct {
    const char* combined;
    const char* classCode;
  } cases[] = {
      {"11701", "A1"},
      {"11702", "A2"},
      {"11703", "A3"},
      {"11005", "A4"},
      {"11009", "A5"},
      {"11015", "A6"},
      {"11999", "A7"},
      {"12701", "B1"},
      {"12702", "B2"},
      {"12703", "B3"},
      {"12005", "B4"},
      {"12009", "B5"},
      {"12015", "B6"},
      {"12999", "B7"},
      {"13005", "C1"},
      {"13009", "C2"},
      {"13015", "C3"},
      {"13999", "C4"},
      {"14005", "D1"},
      {"14009", "D2"},
      {"14015", "D3"},
      {"14999", "D4"},
      // Not in the table: other codes, codes with blanks, other lengths.
      {"13701", "  "},
      {"14701", "  "},
      {"11 05", "  "},
      {"1100", "  "},
      {"117011", "  "},
      {"", "  "},
  };
  for (const auto& c : cases) EXPECT_EQ(classCodeOf(c.combined), c.classCode) << c.combined;
}

TEST(ClassTableTest, RaceTypeChoosesTheConditionCode) {
  const struct {
    const char* raceType;
    const char* c1;
    const char* c2;
    const char* c3;
    const char* classCode;
  } cases[] = {
      {"11", "701", "005", "009", "A1"},  // type 11: condition code 1
      {"12", "005", "999", "701", "B7"},  // types 12 and 13: condition code 2
      {"13", "701", "999", "005", "C4"},
      {"14", "999", "009", "005", "D1"},  // type 14: condition code 3
      {"13", "005", "701", "005", "  "},  // 13701 is no class
      {"15", "005", "005", "005", "  "},  // other race types have no class
      {"  ", "005", "005", "005", "  "},
      {"1", "1005", "", "", "  "},  // a shifted code does not sneak in
  };
  for (const auto& c : cases)
    EXPECT_EQ(raceClassCode(c.raceType, c.c1, c.c2, c.c3), c.classCode)
        << c.raceType << c.c1 << c.c2 << c.c3;
}

}  // namespace
}  // namespace tavi
