#include "evaluation/combination_figures.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

// Horse k finishes in finishes[k - 1]: 1 and 2 share the win, 3 is third,
// 4 and 5 share fourth; eight runners, so three places.
TEST(CombinationFigures, TheFinishMakesACombinationAsTheAssociationPaysIt) {
  RaceEvaluation race;
  const int finishes[] = {1, 1, 3, 4, 4, 6, 7, 8};
  for (int k = 1; k <= 8; ++k) {
    RunnerResult runner;
    runner.horseNumber = std::string("0") + std::to_string(k);
    runner.finish = finishes[k - 1];
    race.ranking.push_back(runner);
  }
  struct Case {
    const char* bet;
    const char* combination;
    bool made;
  } cases[] = {
      {"place", "03", true},           {"place", "04", false},     {"exacta", "01-02", true},
      {"exacta", "02-01", true},       {"exacta", "01-03", false}, {"trifecta", "02-01-03", true},
      {"trifecta", "01-03-02", false}, {"trio", "01-02-03", true}, {"trio", "01-02-04", false},
      {"wide", "01-03", true},         {"wide", "03-04", false},   {"wide", "01-09", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(finishMakes(race, c.bet, c.combination), c.made) << c.bet << " " << c.combination;
}

}  // namespace
}  // namespace tavi
