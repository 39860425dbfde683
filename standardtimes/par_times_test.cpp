#include "standardtimes/par_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavi {
namespace {

// A winner on a day of its own, where no other race sets a variant.
WinnerTime alone(const Text& key, int tenths) {
  static int day = 0;
  return WinnerTime{key, "day" + std::to_string(++day), 'S', tenths};
}

const ParTime* find(const ParResult& result, const Text& key) {
  for (const ParTime& par : result.pars)
    if (par.key == key) return &par;
  return nullptr;
}

TEST(ParTimes, MedianAndInterquartileRange) {
  EXPECT_EQ(median({3, 1, 2}), 2);
  EXPECT_EQ(median({4, 1, 3, 2}), 2.5);
  EXPECT_EQ(interquartileRange({1, 2, 3, 4, 5}), 2);
  EXPECT_EQ(interquartileRange({10, 20}), 5);
  EXPECT_EQ(interquartileRange({7}), 0);
}

TEST(ParTimes, AKeysParIsTheMedianOfItsWinnersRoundedHalvesToEven) {
  struct Case {
    std::vector<int> times;
    int par;
    int spread;
  } cases[] = {
      {{1000, 1010, 1004}, 1004, 5},
      {{1001, 1002, 1003, 1300}, 1002, 76},  // 1002.5 to the even 1002; a far winner moves no par
      {{1002, 1003, 1004, 1005}, 1004, 2},   // 1003.5 to the even 1004
      {{900, 1000, 1100, 1200, 1300}, 1100, 200},
  };
  for (const Case& c : cases) {
    std::vector<WinnerTime> winners;
    for (int t : c.times) winners.push_back(alone("05S 1600A4", t));
    ParResult result = computeParTimes(winners);
    ASSERT_EQ(result.pars.size(), 1u);
    EXPECT_EQ(result.pars[0].tenths, c.par) << c.times[0];
    EXPECT_EQ(result.pars[0].winners, static_cast<int>(c.times.size()));
    EXPECT_EQ(result.pars[0].spread, c.spread) << c.times[0];
    EXPECT_FALSE(result.pars[0].filled);
    EXPECT_TRUE(result.settled);
  }
}

TEST(ParTimes, AWinnerMoreThanAMinuteFromItsKeysMedianIsLeftOut) {
  std::vector<WinnerTime> winners = {alone("05D 1200B3", 720), alone("05D 1200B3", 722),
                                     alone("05D 1200B3", 725), alone("05D 1200B3", 1330),
                                     alone("05D 1200B3", 1320)};
  ParResult result = computeParTimes(winners);
  // The median is 725; 1330 is 605 away, 1320 only 595.
  EXPECT_EQ(result.farFromMedian, 1);
  ASSERT_EQ(result.pars.size(), 1u);
  EXPECT_EQ(result.pars[0].winners, 4);
  EXPECT_EQ(result.pars[0].tenths, 724);  // median of 720, 722, 725, 1320: 723.5
}

// Two keys pinned down on four normal days each, and a third key that ran
// on only two days: in one world both of them normal, in the other one slow
// (+15) and one fast (-9) for every race of the day.
std::vector<WinnerTime> twoDaysOfKey(int goingFirst, int goingSecond) {
  std::vector<WinnerTime> w;
  for (const char* day : {"n1", "n2", "n3", "n4"}) {
    w.push_back({"05S 1600A4", day, 'S', 950});
    w.push_back({"05S 2000A4", day, 'S', 1210});
  }
  for (auto [day, going] : {std::pair{"x1", goingFirst}, std::pair{"x2", goingSecond}}) {
    w.push_back({"05S 1600A4", day, 'S', 950 + going});
    w.push_back({"05S 2000A4", day, 'S', 1210 + going});
    w.push_back({"05S 1800A4", day, 'S', 1080 + going});
    // The dirt of the same day does not share the turf's going.
    w.push_back({"05D 1200A4", day, 'D', 730});
  }
  return w;
}

TEST(ParTimes, TheDaysVariantsAreTakenOutOfThePars) {
  ParOptions options;
  options.minRaces = 2;
  ParResult normal = computeParTimes(twoDaysOfKey(0, 0), options);
  ParResult uneven = computeParTimes(twoDaysOfKey(15, -9), options);
  for (const char* key : {"05S 1600A4", "05S 2000A4", "05S 1800A4", "05D 1200A4"}) {
    ASSERT_NE(find(normal, key), nullptr) << key;
    ASSERT_NE(find(uneven, key), nullptr) << key;
    EXPECT_EQ(find(uneven, key)->tenths, find(normal, key)->tenths) << key;
    EXPECT_EQ(find(uneven, key)->spread, 0) << key;
  }
  EXPECT_EQ(find(uneven, "05S 1800A4")->tenths, 1080);  // not the median 1083 of its two times
  EXPECT_EQ(uneven.variants.at({"x1", 'S'}), 15);
  EXPECT_EQ(uneven.variants.at({"x2", 'S'}), -9);
  EXPECT_EQ(uneven.variants.count({"x1", 'D'}), 0u);  // one dirt race that day is too few
  EXPECT_TRUE(uneven.settled);
  EXPECT_LE(uneven.rounds, 10);
}

TEST(ParTimes, AKeyWithTooFewWinnersIsFilledFromAnotherClassOrLeftOut) {
  std::vector<WinnerTime> w;
  auto add = [&](const Text& key, std::vector<int> times) {
    for (int t : times) w.push_back(alone(key, t));
  };
  // A2 runs 10, 10 and 15 tenths a kilometre slower than A1 at three
  // distances where both have three winners; at 1600 m A2 has one winner
  // only, and takes 10 a kilometre.
  add("05S 1200A1", {700, 700, 700});
  add("05S 1200A2", {712, 712, 712});
  add("05S 1400A1", {830, 830, 830});
  add("05S 1400A2", {844, 844, 844});
  add("05S 1800A1", {1080, 1080, 1080});
  add("05S 1800A2", {1107, 1107, 1107});
  add("05S 1600A1", {950, 951, 952});
  add("05S 1600A2", {999});
  // B1 has no class at its course, surface and distance to be filled from.
  add("05D 1700B1", {1060, 1061});
  // A3 at 1600 m has A1 beside it, but the two classes never both have
  // enough winners anywhere.
  add("05S 1600A3", {970});

  ParResult result = computeParTimes(w);
  const ParTime* filled = find(result, "05S 1600A2");
  ASSERT_NE(filled, nullptr);
  EXPECT_TRUE(filled->filled);
  EXPECT_EQ(filled->filledFrom, "A1");
  EXPECT_DOUBLE_EQ(filled->shift, 16);
  EXPECT_EQ(filled->tenths, 951 + 16);
  EXPECT_EQ(filled->winners, 1);
  EXPECT_EQ(result.leftOut, (std::vector<Text>{"05D 1700B1", "05S 1600A3"}));
  EXPECT_EQ(find(result, "05D 1700B1"), nullptr);
  EXPECT_FALSE(find(result, "05S 1600A1")->filled);

  // With a minimum of one winner every key stands on its own.
  ParOptions one;
  one.minRaces = 1;
  ParResult own = computeParTimes(w, one);
  EXPECT_TRUE(own.leftOut.empty());
  EXPECT_EQ(find(own, "05S 1600A2")->tenths, 999);
}

}  // namespace
}  // namespace tavi
