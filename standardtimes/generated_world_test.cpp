// The pars of a generated season against the standard times it was
// generated from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/meeting_days.h"
#include "common/testing/test_system.h"
#include "sample/generator.h"
#include "speedindex/standard_time_table.h"
#include "standardtimes/par_times.h"
#include "standardtimes/results_history.h"

namespace tavi {
namespace {

using testing::TestSystem;

// The generator runs a race in (standard time + the day's going + the
// weight carried + distance x the runner's pace), the typical winner of a
// class at about its standard time. The derived pars are times of the
// typical day, whose variant is 0: the median of the going, which the
// generator draws from -15 to +25 tenths with its peak at -1, is +2.2.
constexpr double kWinnersOffset = 2;
// A class's typical winner runs within about 2.5 tenths a kilometre of its
// standard time (a new horse's pace is its class's + 2.0, sd 1.5, and the
// winner is the best of 8 to 18); 4 tenths more cover the weight carried
// (1 kg from 55 kg is 2 tenths) and the scatter of a median of 10 or more
// winners (their own sd about 2 tenths a kilometre).
double tolerance(double kilometres) { return 4 + 2.5 * kilometres; }

TEST(GeneratedWorld, ParsLieNearTheStandardTimesTheWorldWasMadeWith) {
  TestSystem sys;
  const std::string table = testing::readHostFile(testing::sourcePath("data/KTIME.DAT"));
  sample::SampleOptions options;
  options.drive = sys.root();
  options.seed = 1;
  options.days = 144;
  options.ktime = testing::sourcePath("data/KTIME.DAT");
  sample::generateSample(options);

  StandardTimeTable truth;
  for (const std::string& line : testing::crlfLines(table)) truth.addLine(line);

  ResultsHistory history = readResultsHistory(sys.drive, listMeetingDays(sys.drive));
  EXPECT_EQ(history.days, 144);
  ParResult result = computeParTimes(history.winners);
  int compared = 0;
  for (const ParTime& par : result.pars) {
    const Text classCode(standardTimeLine::kClassCode.in(par.key));
    // A class the class table does not know is run to the standard time of
    // the class below, so it has no standard time of its own.
    if (par.filled || par.winners < 10 || classCode == "  ") continue;
    const double standard = truth.lookup(par.key);
    ASSERT_GT(standard, 0) << par.key;
    const double kilometres = textValue(standardTimeLine::kDistance.in(par.key)) / 1000;
    EXPECT_LE(std::abs(par.par - (standard + kWinnersOffset)), tolerance(kilometres))
        << par.key << ": par " << par.par << ", standard time " << standard << ", " << par.winners
        << " winners";
    ++compared;
  }
  EXPECT_GE(compared, 20);
}

}  // namespace
}  // namespace tavi
