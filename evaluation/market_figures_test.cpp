#include "evaluation/market_figures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/paths.h"
#include "common/testing/test_system.h"
#include "model/probability_files.h"

namespace tavi {
namespace {

// Two races of three runners: the favourite wins the first at 2.0, the
// third favourite the second at 6.0; the P file has the first race only.
TEST(MarketFigures, CountsReturnsOddsAndLogLossFromThePayoutsAndPFiles) {
  testing::TestSystem sys;
  sys.writeFile(payoutPath("9505075"),
                "race,bet,combination,yen,popularity\n# source: sample\n"
                "01,win,01,200,1\n01,odds,01,200,1\n01,odds,02,400,2\n01,odds,03,800,3\n"
                "02,win,03,600,3\n02,odds,01,250,1\n02,odds,02,400,2\n02,odds,03,600,3\n");
  sys.writeFile(
      probabilitiesPath("9505075"),
      probabilityFileText(
          "9505075", {{"01", {{"01", "A", 0.6, 1}, {"02", "B", 0.3, 2}, {"03", "C", 0.1, 3}}}}));
  const MarketFigures f = marketFigures(sys.drive);
  EXPECT_EQ(f.days, 1);
  EXPECT_EQ(f.races, 2);
  EXPECT_EQ(f.runners, 6);
  EXPECT_EQ(f.byPopularity[0].wins, 1);
  EXPECT_DOUBLE_EQ(f.byPopularity[0].returnRate(), 1.0);
  EXPECT_DOUBLE_EQ(f.byPopularity[1].winRate(), 0.0);
  EXPECT_DOUBLE_EQ(f.byPopularity[2].returnRate(), 3.0);
  EXPECT_DOUBLE_EQ(f.all.returnRate(), 800.0 / 600);
  EXPECT_EQ(f.mostSharedOdds, 2);
  EXPECT_EQ(f.mostSharedOddsYen, 400);
  EXPECT_EQ(f.comparedRaces, 1);
  EXPECT_NEAR(f.publicLogLoss, -std::log(0.5 / (0.5 + 0.25 + 0.125)), 1e-12);
  EXPECT_NEAR(f.modelLogLoss, -std::log(0.6), 1e-12);

  // The exponent is where the likelihood of the winners under q^b
  // renormalised is largest.
  const std::vector<std::vector<double>> q = {{1 / 2.0, 1 / 4.0, 1 / 8.0},
                                              {1 / 2.5, 1 / 4.0, 1 / 6.0}};
  auto likelihood = [&](double b) {
    double sum = 0;
    for (std::size_t r = 0; r < q.size(); ++r) {
      double total = 0;
      for (double x : q[r]) total += std::pow(x, b);
      sum += std::log(std::pow(q[r][r == 0 ? 0 : 2], b) / total);
    }
    return sum;
  };
  EXPECT_GT(likelihood(f.calibrationExponent), likelihood(f.calibrationExponent + 0.01));
  EXPECT_GT(likelihood(f.calibrationExponent), likelihood(f.calibrationExponent - 0.01));
}

}  // namespace
}  // namespace tavi
