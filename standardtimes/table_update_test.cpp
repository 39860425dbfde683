#include "standardtimes/table_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavi {
namespace {

// The job lists the first changes as the largest, so their order is what the
// user reads: by the size of the change, either way, ties in key order.
TEST(TableUpdate, ChangesComeLargestFirstWhateverTheirSign) {
  struct Case {
    const char* key;
    int before, after;  // tenths
  };
  const Case cases[] = {
      {"05S 1200A1", 700, 701},   {"05S 1400A1", 820, 812},   {"05S 1600A1", 940, 943},
      {"05S 1800A1", 1080, 1080}, {"05S 2000A1", 1210, 1218}, {"05S 2400A1", 1460, 1481},
  };
  std::vector<ParTime> pars;
  std::vector<Text> current;
  for (const Case& c : cases) {
    ParTime par;
    par.key = c.key;
    par.tenths = c.after;
    par.winners = 3;
    pars.push_back(par);
    ParTime before = par;
    before.tenths = c.before;
    current.push_back(parLine(before));
  }
  TableUpdate update = updateStandardTimes(pars, current);
  EXPECT_EQ(update.unchanged, 1);
  std::vector<std::string> keys;
  for (const TimeChange& change : update.changed) keys.push_back(change.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"05S 2400A1", "05S 1400A1", "05S 2000A1", "05S 1600A1",
                                            "05S 1200A1"}));
  ASSERT_FALSE(update.changed.empty());
  EXPECT_EQ(update.changed[1].before, 820);
  EXPECT_EQ(update.changed[1].after, 812);
}

}  // namespace
}  // namespace tavi
