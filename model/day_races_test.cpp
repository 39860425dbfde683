/*
 * Checks modelRaces and addJockeyRecords against one small race day built in memory, with card,
 * horse file and results as strings filled field by field. DayFiles only views those strings, so
 * they must stay alive and unchanged until the last call that takes the day. The expected figures
 * follow by hand from one past race, one standard time and one jockey's record.
 */
#include "model/day_races.h"

#include <gtest/gtest.h>

#include "import/test_records.h"
#include "results/result_record.h"

namespace tavi {
namespace {

// A past race at course 05 on turf, 2400 m, run in 2:29.0.
std::string pastRace() {
  std::string b(jvPastRace::kLength, ' ');
  jvPastRace::kCourseCode.put(b, "05");
  jvPastRace::kYear.put(b, "95");
  jvPastRace::kDate.put(b, "0423");
  jvPastRace::kDistance.put(b, "2400");
  jvPastRace::kTrackCode.put(b, "17");
  jvPastRace::kTag.put(b, "03");
  jvPastRace::kTime.put(b, "2290");
  jvPastRace::kWeightCarried.put(b, "550");
  return b;
}

// The winner's block gets 01 and each other block its own number plus one, so no second runner can
// share first place. With winner 2 the blocks read 02, 01, 04; with winner 1 they read 01, 03, 04.
std::string resultFor(std::string_view raceNumber, int winner) {
  std::string r(jvResult::kLength, ' ');
  jvResult::kCourseCode.put(r, "05");
  jvResult::kYear.put(r, "95");
  jvResult::kRaceDate.put(r, "0507");
  jvResult::kRaceNumber.put(r, raceNumber);
  for (int k = 1; k <= 3; ++k)
    jvResult::inRunner(k, jvResultRunner::kFinishPosition)
        .put(r, k == winner ? "01" : "0" + testing::d(k + 1));
  return r;
}

// Three runners of an A4 race: the first with one past race at standard
// time plus a tenth, the second missing from the horse file, the third with
// no past race; and an A1 race, which gets no speed indices.
TEST(DayRaces, EveryRunnerOfTheRaceGetsFeaturesAndItsFinish) {
  std::string withPast = testing::horseRecord("00000001", std::string(36, 'A'));
  std::string empty = testing::horseRecord("00000003", std::string(36, 'C'));
  // Blocks left as spaces have neither time nor date, which is what makes runnerFeatures pass over
  // them. Only block 1 of the first horse is filled, hence one indexed race for it and none for
  // the third runner's horse.
  for (int k = 1; k <= jvHorse::kPastRaceBlocks; ++k) {
    jvHorse::pastRace(k).put(withPast, k == 1 ? pastRace() : std::string(jvPastRace::kLength, ' '));
    jvHorse::pastRace(k).put(empty, std::string(jvPastRace::kLength, ' '));
  }
  testing::RaceFields a4;
  a4.condition1 = "005";
  a4.raceNumber = "05";
  testing::RaceFields a1;
  a1.raceNumber = "06";
  // The weights 550, 560 and 540 average 550, so the first runner stands at 0 against the field
  // and the second at (560 - 550) / 10 = 1 kg.
  const std::vector<std::string> entries = {testing::runnerEntry("1", "00000001", "550", "0011"),
                                            testing::runnerEntry("2", "00000002", "560", "0022"),
                                            testing::runnerEntry("3", "00000003", "540", "0033")};
  const std::string card = testing::raceRecord(a4, entries) + testing::raceRecord(a1, entries);
  const std::string horses = withPast + empty;
  const std::string results = resultFor("05", 2) + resultFor("06", 1);
  const DayFiles day{card, horses, results};

  StandardTimeTable standardTimes;
  standardTimes.addLine("05S 2400A42300");  // 2:30.0
  // Only jockey 0011 has a record, 10 starts and 5 wins, which gives (5 + 1) / (10 + 12); the
  // others fall back to 1 / 12.
  const std::vector<ModelRace> races =
      modelRaces(day, standardTimes, TrackVariantTable(), {{"0011", {10, 5}}});
  ASSERT_EQ(races.size(), 1u);
  const ModelRace& race = races[0];
  EXPECT_EQ(race.raceNumber, "05");
  ASSERT_EQ(race.runners.size(), 3u);
  EXPECT_TRUE(race.judged());

  const Features& first = race.runners[0].features;
  EXPECT_EQ(first[kLatestIndex], 85);  // (1500 - 1490) x 0.5 + 80
  EXPECT_EQ(first[kIndexedRaces], 1);
  EXPECT_EQ(first[kNoIndex], 0);
  EXPECT_EQ(first[kLatestFinish], 3);
  // From 23 April to 7 May is 14 days, or 2 weeks.
  EXPECT_NEAR(first[kWeeksSinceLastRace], 2, 1e-12);
  EXPECT_NEAR(first[kJockeyWinRate], 100.0 * 6 / 22, 1e-12);
  EXPECT_NEAR(first[kWeightAgainstField], 0, 1e-12);
  EXPECT_NEAR(race.runners[1].features[kWeightAgainstField], 1, 1e-12);
  for (std::size_t i : {1u, 2u}) {
    const Features& none = race.runners[i].features;
    EXPECT_EQ(none[kNoIndex], 1) << i;
    EXPECT_EQ(none[kPastRaces], 0) << i;
    EXPECT_EQ(none[kLatestIndex], 80) << i;
    EXPECT_NEAR(none[kJockeyWinRate], 100.0 / 12, 1e-12) << i;
  }
  EXPECT_EQ(race.runners[1].finish, 1);
  EXPECT_EQ(race.runners[0].finish, 2);

  JockeyRecords jockeys;
  // Race 6 is absent from the model's races but still counts here, so each jockey ends with two
  // starts.
  addJockeyRecords(day, jockeys);
  EXPECT_EQ(jockeys["0022"], (JockeyRecord{2, 1}));  // won race 5, third in race 6
  EXPECT_EQ(jockeys["0011"], (JockeyRecord{2, 1}));  // second in race 5, won race 6
  EXPECT_EQ(jockeys["0033"], (JockeyRecord{2, 0}));
}

}  // namespace
}  // namespace tavi
