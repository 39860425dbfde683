#include "sample/model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "import/class_table.h"

namespace tavi::sample {
namespace {

// The generator writes each race's type and condition into its records and
// its class code into the standard times it derives; both must be what the
// import makes of those records, or the sample's races would be looked up
// under classes the tables do not hold.
TEST(SampleModel, TheClassTableIsTheImports) {
  const int conditions[] = {0, 1, 5, 9, 10, 15, 16, 701, 702, 703, 704, 999};
  int classes = 0;
  for (int raceType = 10; raceType <= 19; ++raceType) {
    for (int condition : conditions) {
      char combined[8];
      std::snprintf(combined, sizeof combined, "%02d%03d", raceType, condition);
      SCOPED_TRACE(combined);
      const std::string code = classCodeOf(raceType, condition);
      EXPECT_EQ(code, tavi::classCodeOf(combined));
      if (code != "  ") {
        ++classes;
        EXPECT_EQ(conditionOfClass(code), condition);
      }
    }
  }
  EXPECT_EQ(classes, 22);  // every class of the table is reached
}

}  // namespace
}  // namespace tavi::sample
