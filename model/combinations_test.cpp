/*
 * Checks the combinations model from its chances through to its file. The first tests build a race
 * from plain weights and compare the rows with totals or with Harville values worked by hand. The
 * file test writes a day's text, reads it back, then feeds the reader rows with one fault each.
 * The last test simulates finishes from known discounts and expects the fit to recover them, which
 * ties the fit to the same place-by-place model.
 */
#include "model/combinations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

#include "common/split_mix.h"

namespace tavi {
namespace {

// Takes weights of any positive scale and divides them by their total: {3, 2, 1, 1, 1, 1, 1, 1}
// sums to 11, so runner 01 gets 3/11. Horse numbers follow the order of the weights and are padded
// to two digits, the width used in combination texts.
RaceChances race(std::vector<double> p) {
  RaceChances r;
  r.race = "01";
  const double total = std::accumulate(p.begin(), p.end(), 0.0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    RunnerChance runner;
    runner.horseNumber = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
    runner.probability = p[i] / total;
    r.runners.push_back(runner);
  }
  return r;
}

// The place chances of a race add up to the places paid, as written too,
// whatever the discounts, and none is written above 1 (a near-certain
// winner's rounding goes to another runner); a field below 5 has none.
TEST(Combinations, PlaceChancesAddUpToThePlacesPaid) {
  // The sizes lie on both sides of each threshold: 3 runners pay no place, 5 and 7 pay two, 8 and
  // more pay three.
  for (int n : {3, 5, 7, 8, 12, 18}) {
    std::vector<double> p;
    for (int i = 1; i <= n; ++i) p.push_back(1.0 / i);
    const double sum = std::accumulate(p.begin(), p.end(), 0.0);
    for (double& v : p) v /= sum;
    for (PlaceDiscounts d : {PlaceDiscounts{}, PlaceDiscounts{0.85, 0.75}}) {
      const std::vector<double> chance = placeChances(p, placesPaid(n), d);
      EXPECT_NEAR(std::accumulate(chance.begin(), chance.end(), 0.0), placesPaid(n), 1e-9) << n;
      // Counted in whole millionths, so the total can be compared exactly: 8 runners must give
      // 3000000, with no tolerance for rounding each row.
      long written = 0;
      int places = 0;
      for (const CombinationRow& row : raceCombinations("9505075", race(p), d))
        if (row.bet == "place") {
          written += std::lround(row.probability * 1e6);
          ++places;
        }
      EXPECT_EQ(written, placesPaid(n) * 1000000L) << n;
      EXPECT_EQ(places, placesPaid(n) > 0 ? n : 0) << n;
    }
  }
  // Five runners pay two places. The favourite takes almost exactly one of them and the four equal
  // outsiders share the other, about 0.25 each, whatever the discount.
  for (PlaceDiscounts d : {PlaceDiscounts{}, PlaceDiscounts{2, 2}}) {
    long written = 0;
    for (const CombinationRow& row :
         raceCombinations("9505075", race({1, 1e-9, 1e-9, 1e-9, 1e-9}), d)) {
      if (row.bet != "place") continue;
      EXPECT_LE(row.probability, 1.0);
      written += std::lround(row.probability * 1e6);
    }
    EXPECT_EQ(written, 2000000L);
  }
}

// Harville's formula by hand on three runners, the discounts moving the
// places towards the outsiders, and the likeliest ten of each bet in order.
TEST(Combinations, HarvilleAndItsDiscounts) {
  const std::vector<double> p = {0.5, 0.3, 0.2};
  // Runner 3 second after 1: 0.5 * 0.2 / 0.5.
  std::map<std::string, double> exacta;
  for (const CombinationRow& row : raceCombinations("9505075", race(p), {}))
    if (row.bet == "exacta") exacta[row.combination] = row.probability;
  EXPECT_NEAR(exacta["01-03"], 0.2, 1e-6);
  // Once runner 3 has won, 0.8 is left, so runner 2 follows with 0.3 / 0.8: 0.2 * 0.375 = 0.075.
  EXPECT_NEAR(exacta["03-02"], 0.2 * 0.3 / 0.8, 1e-6);
  // Three runners make 3 * 2 = 6 ordered pairs, fewer than the limit of ten, so all are listed.
  EXPECT_EQ(exacta.size(), 6u);

  std::vector<double> field;
  for (int i = 1; i <= 16; ++i) field.push_back(1.0 / i);
  const double harville = placeChances(field, 3, {})[0];
  const double discounted = placeChances(field, 3, {0.8, 0.7})[0];
  EXPECT_LT(discounted, harville);  // the favourite is placed less often
  std::map<std::string, int> counts;
  std::string previousBet;
  // Above any probability, so the first row of a bet always passes; it is reset at each change of
  // bet because the order holds only within one.
  double previous = 2;
  for (const CombinationRow& row : raceCombinations("9505075", race(field), {0.8, 0.7})) {
    ++counts[row.bet];
    if (row.bet != previousBet) previous = 2;
    EXPECT_LE(row.probability, previous) << row.bet << " " << row.rank;
    EXPECT_EQ(row.rank, counts[row.bet]);
    previous = row.probability;
    previousBet = row.bet;
  }
  // Comparing the whole map also catches a missing or unexpected bet. Only place goes beyond ten,
  // with a row for each of the 16 runners.
  EXPECT_EQ(counts,
            (std::map<std::string, int>{
                {"exacta", 10}, {"place", 16}, {"trifecta", 10}, {"trio", 10}, {"wide", 10}}));
}

TEST(CombinationFile, WriterAndReaderAgreeAndBadFilesAreNamed) {
  const std::vector<RaceChances> races = {race({3, 2, 1, 1, 1, 1, 1, 1})};
  const std::string text = combinationFileText("9505075", races, {0.9, 0.8});
  EXPECT_EQ(text.substr(0, text.find('\n')), "meeting_code,race,bet,rank,combination,probability");
  std::string error;
  const auto rows = parseCombinationFile(text, &error, "9505075");
  ASSERT_TRUE(rows) << error;
  // Eight place rows, then ten for each of the other four bets.
  EXPECT_EQ(rows->size(), 8u + 40u);
  EXPECT_EQ((*rows)[0].bet, "place");
  EXPECT_EQ((*rows)[0].combination, "01");
  EXPECT_EQ(rows->back().bet, "trifecta");

  const std::string header = "meeting_code,race,bet,rank,combination,probability\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"meeting_code,race,bet\n", "line 1: the header is not"},
      {header + "9505075,01,win,1,07,0.5\n", "line 2: unknown bet \"win\""},
      {header + "9505075,01,trio,1,07-03-11,0.5\n",
       "line 2: combination \"07-03-11\" is not smaller first"},
      {header + "9505075,01,exacta,1,07-07,0.5\n",
       "line 2: combination \"07-07\" names a horse twice"},
      {header + "9505075,01,exacta,0,07-03,0.5\n", "line 2: rank \"0\" is not"},
      {header + "9505075,01,place,1,07,1.5\n", "line 2: probability \"1.5\" is not"},
      {header + "9505075,01,place,1,07\n", "line 2: not 6 fields"},
      {header + "9505076,01,place,1,07,0.5\n", "line 2: meeting code 9505076 is not the file's"},
  };
  // The error is cleared so that a message left by one case cannot satisfy the next. Only the
  // expected beginning is compared, leaving the rest of the wording free.
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(parseCombinationFile(c.text, &error, "9505075")) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

// Races drawn from known discounts give them back; a race whose places are
// not held one runner each does not count for them.
TEST(PlaceDiscounts, AreFittedBackFromTheRacesTheyMade) {
  uint64_t state = 7;
  // The shift keeps 53 bits, as many as a double holds exactly, so the result is at least 0 and
  // below 1.
  auto uniform = [&] { return double(splitMix64(state) >> 11) / double(uint64_t{1} << 53); };
  const PlaceDiscounts truth{0.8, 0.65};
  std::vector<FinishedRace> races;
  for (int r = 0; r < 4000; ++r) {
    const int n = 8 + r % 9;
    FinishedRace race;
    double total = 0;
    for (int i = 0; i < n; ++i) {
      race.probabilities.push_back(std::exp(2 * uniform()) * (i + 1 == n ? 3 : 1));
      total += race.probabilities.back();
    }
    for (double& p : race.probabilities) p /= total;
    // Position 0 doubles as the mark of a runner still left to draw from for the next place.
    race.positions.assign(static_cast<std::size_t>(n), 0);
    for (int place = 1; place <= 3; ++place) {
      const double power = place == 1 ? 1 : place == 2 ? truth.second : truth.third;
      double sum = 0;
      for (int i = 0; i < n; ++i)
        if (race.positions[std::size_t(i)] == 0)
          sum += std::pow(race.probabilities[std::size_t(i)], power);
      // A draw in proportion to the weights: with 0.5, 0.3 and 0.2 and u = 0.6, taking off 0.5
      // leaves 0.1, and taking off 0.3 goes below zero, so the second runner gets the place.
      double u = uniform() * sum;
      for (int i = 0; i < n; ++i) {
        if (race.positions[std::size_t(i)] != 0) continue;
        u -= std::pow(race.probabilities[std::size_t(i)], power);
        if (u <= 0 || i == n - 1) {
          race.positions[std::size_t(i)] = place;
          break;
        }
      }
    }
    races.push_back(race);
  }
  const PlaceDiscounts fitted = fitPlaceDiscounts(races);
  // The tolerance leaves room for the chance in 4000 random finishes; the fit is an estimate, not
  // an exact inverse.
  EXPECT_NEAR(fitted.second, truth.second, 0.06);
  EXPECT_NEAR(fitted.third, truth.third, 0.06);

  // Third is held by one runner, but nobody holds second, so that place does not count either.
  // With nothing to fit, the discounts are exactly 1.
  const PlaceDiscounts none = fitPlaceDiscounts({{{0.5, 0.3, 0.2}, {1, 1, 3}}});
  EXPECT_EQ(none.second, 1.0);  // a dead heat for first: neither place counts
  EXPECT_EQ(none.third, 1.0);
}

}  // namespace
}  // namespace tavi
