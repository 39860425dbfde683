#include "model/walk_forward.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tavi {
namespace {

// `n` judged two-runner races whose first runner is the stronger one on
// the first feature and wins more often than not.
std::vector<ModelRace> races(int n, std::mt19937& rng) {
  std::normal_distribution<double> noise;
  std::vector<ModelRace> out;
  for (int k = 0; k < n; ++k) {
    ModelRace race{"01", {}};
    for (int r = 0; r < 2; ++r) {
      ModelRunner runner;
      runner.horseNumber = r == 0 ? "01" : "02";
      for (double& f : runner.features) f = noise(rng);
      runner.features[0] += r == 0 ? 1.0 : -1.0;
      race.runners.push_back(runner);
    }
    const bool upset = rng() % 3 == 0;
    race.runners[0].finish = upset ? 2 : 1;
    race.runners[1].finish = upset ? 1 : 2;
    out.push_back(race);
  }
  return out;
}

// The races of the model of each date (0: none) and of the model after
// finish(), for dates of one day each with `perDate` judged races.
std::vector<int> modelRacesByDate(const std::vector<int>& perDate, int threads) {
  std::mt19937 rng(7);
  TaskPool pool(threads);
  WalkForward walk(pool);
  std::vector<int> seen;
  auto codeOf = [](std::size_t date) {
    return "26" + std::to_string(1000 + date).substr(0, 4) + "05";
  };
  for (std::size_t i = 0; i < perDate.size(); ++i) {
    const std::string code = codeOf(i + 1);
    walk.beginDay(code);
    const std::optional<WinModel> model = walk.model();
    seen.push_back(model ? model->races : 0);
    walk.addRacedDay(code, DayFiles{}, races(perDate[i], rng));
    walk.expectDay(i + 1 < perDate.size() ? codeOf(i + 2) : std::string());
  }
  walk.finish();
  const std::optional<WinModel> model = walk.model();
  seen.push_back(model ? model->races : 0);
  return seen;
}

TEST(WalkForwardTest, RefitsWhenTheRacesHaveGrownByTheShare) {
  // Admitted before each date: 0, 150, 199, 200 (first fit), 219, 220
  // (exactly a tenth more: refit), 320, 351 (a tenth more would be 352);
  // then every race after finish().
  const std::vector<int> perDate = {150, 49, 1, 19, 1, 100, 31, 5};
  const std::vector<int> expected = {0, 0, 0, 200, 200, 220, 320, 320, 356};
  for (int threads : {0, 2}) EXPECT_EQ(modelRacesByDate(perDate, threads), expected) << threads;
}

TEST(WalkForwardTest, RefitRuleByRaceCounts) {
  struct Case {
    std::size_t fitted, races;
    bool due;
  };
  for (const Case& c : std::vector<Case>{{0, 199, false},
                                         {0, 200, true},
                                         {0, 5000, true},
                                         {200, 219, false},
                                         {200, 220, true},
                                         {3000, 3299, false},
                                         {3000, 3300, true},
                                         {3000, 3000, false}})
    EXPECT_EQ(refitDue(c.fitted, c.races), c.due) << c.fitted << " " << c.races;
}

// Days of one date at two courses race at the same time: neither's races
// nor its jockeys' records reach the other, though a jockey rides at both.
TEST(WalkForwardTest, ADayOfTheSameDateIsNotAdmittedToAnother) {
  std::mt19937 rng(7);
  TaskPool pool(0);
  WalkForward walk(pool);
  auto rides = [](int starts, int wins) { return JockeyRecords{{"0512", {starts, wins}}}; };
  walk.beginDay("9505065");
  walk.addRacedDay("9505065", races(250, rng), rides(10, 2));
  for (const char* code : {"9505075", "9505078"}) {  // 7 May, courses 05 and 08
    walk.beginDay(code);
    const std::optional<WinModel> model = walk.model();
    ASSERT_TRUE(model.has_value()) << code;
    EXPECT_EQ(model->races, 250) << code;
    EXPECT_EQ(model->lastDay, "9505065") << code;
    EXPECT_EQ(model->jockeys.at("0512").starts, 10) << code;
    walk.addRacedDay(code, races(40, rng), rides(3, 1));
  }
  walk.beginDay("9505135");  // the next date sees both
  const std::optional<WinModel> next = walk.model();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(next->races, 330);
  EXPECT_EQ(next->jockeys.at("0512").starts, 16);
}

}  // namespace
}  // namespace tavi
