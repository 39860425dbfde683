#include "payouts/payouts_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/testing/test_system.h"

namespace tavi {
namespace {

TEST(PayoutsCheck, NamesEveryBadLineAndSaysWhatWasChecked) {
  testing::TestSystem sys;
  const std::string file = sys.root() + "/9505075.csv";
  std::ofstream(file)
      << "race,bet,combination,yen,popularity\n01,win,03,350,1\n01,exacta,03-05,900,2\n";
  PayoutsCheck check = checkPayoutsFile(sys.drive, file);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(check.report,
            "line 3: unknown bet \"exacta\": 01,exacta,03-05,900,2\n"
            "9505075.csv: 1 good row(s), 1 bad line(s); horses not checked: no results of the "
            "day in \\JRA-VAN\\9505075.LZH\n");

  EXPECT_EQ(checkPayoutsFile(sys.drive, sys.root() + "/missing/9505075.CSV").error,
            "cannot read " + sys.root() + "/missing/9505075.CSV");
  EXPECT_EQ(checkPayoutsFile(sys.drive, sys.root() + "/payouts.csv").status, 1);
}

}  // namespace
}  // namespace tavi
