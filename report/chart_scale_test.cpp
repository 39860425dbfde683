/*
 * Checks the round scales of the charts, first as bare numbers from `niceScale`, then as pixels,
 * and last through `indexScale`, which builds the scale of a race's index bars. The expected
 * values are written out by hand, so a change of the rounding rule shows up here.
 */
#include "report/chart_scale.h"

#include <gtest/gtest.h>

#include "report/sheet_page.h"

namespace tavi::report {
namespace {

TEST(ChartScaleTest, RoundEndsAndTicks) {
  struct Case {
    double min, max;
    int intervals;
    double low, high, step;
  };
  const Case cases[] = {
      {52, 90, 5, 50, 90, 10},                               // 38 points: steps of 10
      {40.5, 90, 5, 40, 90, 10}, {0, 0.37, 5, 0, 0.4, 0.1},  // rates
      {0, 1, 4, 0, 1, 0.25 * 2},                             // 0.25 is no round step: 0.5
      {-12, 7, 5, -15, 10, 5},   {80, 80, 5, 60, 100, 20},   // an empty range is widened
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    LinearScale s = niceScale(c.min, c.max, 200, c.intervals);
    EXPECT_DOUBLE_EQ(s.low, c.low);
    EXPECT_DOUBLE_EQ(s.high, c.high);
    EXPECT_DOUBLE_EQ(s.step, c.step);
    // n intervals have n + 1 ticks, and an empty range may have two more for the step added on
    // each side. For 80 to 80 the step is 20 and the ticks are 60, 80 and 100.
    EXPECT_LE(s.ticks().size(), static_cast<std::size_t>(c.intervals) + 1 + (c.min == c.max) * 2);
    EXPECT_DOUBLE_EQ(s.ticks().front(), c.low);
    EXPECT_NEAR(s.ticks().back(), c.high, 1e-9);
  }
}

TEST(ChartScaleTest, PixelsOfValues) {
  LinearScale s = niceScale(52, 90, 200);  // 50 to 90
  EXPECT_DOUBLE_EQ(s(50), 0);
  EXPECT_DOUBLE_EQ(s(70), 100);
  EXPECT_DOUBLE_EQ(s(90), 200);
  EXPECT_DOUBLE_EQ(s(20), 0);  // clamped
  EXPECT_DOUBLE_EQ(s(95), 200);
}

TEST(ChartScaleTest, IndexBarsOfARace) {
  Race race;
  for (int index : {84, 62, 75}) {
    Runner r;
    r.past[0].index = index;
    race.runners.push_back(r);
  }
  // A runner without an index must not pull the low end of the scale down to 0.
  race.runners.push_back(Runner{});  // no index
  std::optional<LinearScale> s = indexScale(race);
  ASSERT_TRUE(s);
  // 62 to 84 with a quarter of the spread below: 56.5 to 84, in tens.
  EXPECT_DOUBLE_EQ(s->low, 50);
  EXPECT_DOUBLE_EQ(s->high, 90);
  EXPECT_DOUBLE_EQ(s->length, kIndexBarLength);
  EXPECT_DOUBLE_EQ((*s)(84), kIndexBarLength * 34 / 40);
  // 62 lies 12 of 40 above the low end, which is 0.3 of the length.
  EXPECT_GT((*s)(62), kIndexBarLength / 4);  // the lowest bar is seen
  EXPECT_EQ(s->ticks(), (std::vector<double>{50, 60, 70, 80, 90}));
}

}  // namespace
}  // namespace tavi::report
