#include "evaluation/model_figures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/paths.h"
#include "common/testing/test_system.h"

namespace tavi {
namespace {

// A sheet of two races ranked 03, 01, 02 and 02, 01.
SheetEvaluation twoRaceSheet() {
  SheetEvaluation sheet;
  auto race = [](std::string number, std::vector<std::string> ranking) {
    RaceEvaluation r;
    r.raceNumber = std::move(number);
    for (std::string& horse : ranking) {
      RunnerResult runner;
      runner.horseNumber = std::move(horse);
      r.ranking.push_back(runner);
    }
    return r;
  };
  sheet.races = {race("01", {"03", "01", "02"}), race("02", {"02", "01"})};
  return sheet;
}

// Rows written for that sheet, in sheet order (by horse number).
std::vector<ProbabilityRow> rowsOfSheet() {
  auto row = [](std::string race, std::string horse, int rank) {
    ProbabilityRow r;
    r.race = std::move(race);
    r.horseNumber = std::move(horse);
    r.sheetRank = rank;
    return r;
  };
  // The last argument is the horse's place in the race's ranking, counted from 1: the ranking 03,
  // 01, 02 gives horse 01 rank 2.
  return {row("01", "01", 2), row("01", "02", 3), row("01", "03", 1), row("02", "01", 2),
          row("02", "02", 1)};
}

TEST(ProbabilitiesMatchSheet, OnlyTheSheetsRunnersAtTheirRanks) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas of the cases capture nothing.
    void (*change)(std::vector<ProbabilityRow>&);
    bool matches;
  };
  const Case cases[] = {
      {"as written", [](std::vector<ProbabilityRow>&) {}, true},
      {"another ranking",
       [](std::vector<ProbabilityRow>& rows) { std::swap(rows[0].sheetRank, rows[2].sheetRank); },
       false},
      {"a runner missing", [](std::vector<ProbabilityRow>& rows) { rows.pop_back(); }, false},
      {"another horse", [](std::vector<ProbabilityRow>& rows) { rows[1].horseNumber = "04"; },
       false},
      {"a race the sheet lacks",
       [](std::vector<ProbabilityRow>& rows) {
         // All five runners of the sheet still find their rows here; only the final count, 5
         // matched against 6 rows, gives the extra one away.
         rows.push_back(rows[0]);
         rows.back().race = "03";
       },
       false},
      {"a runner twice", [](std::vector<ProbabilityRow>& rows) { rows.push_back(rows[0]); }, false},
  };
  for (const Case& c : cases) {
    std::vector<ProbabilityRow> rows = rowsOfSheet();
    c.change(rows);
    EXPECT_EQ(probabilitiesMatchSheet(rows, twoRaceSheet()), c.matches) << c.what;
  }
}

// A day of judged races of three runners, ranked by their latest index,
// each won by the runner `winners` gives.
SheetEvaluation judgedDay(const std::string& code, const std::vector<int>& winners) {
  SheetEvaluation sheet;
  sheet.meetingCode = code;
  for (std::size_t k = 0; k < winners.size(); ++k) {
    RaceEvaluation race;
    race.meetingCode = code;
    race.date = code.substr(0, 6);
    race.raceNumber = "0" + std::to_string(k + 1);
    race.outcome = RaceOutcome::kEvaluated;
    for (int place = 0; place < 3; ++place) {
      RunnerResult r;
      r.horseNumber = "0" + std::to_string(place + 1);
      r.hasIndex = true;
      r.latestIndex = static_cast<real>(90 - 10 * place - static_cast<int>(k));
      r.finish = place == winners[k] ? 1 : place < winners[k] ? place + 2 : place + 1;
      race.ranking.push_back(r);
    }
    sheet.races.push_back(race);
  }
  return sheet;
}

// Its P file: model ranks as the sheet's, but none first in `unranked`.
std::string pFileOf(const SheetEvaluation& sheet, const std::string& unranked) {
  std::string text =
      "meeting_code,race,horse_number,horse_name,probability,fair_odds,model_rank,sheet_rank\n";
  const char* p[] = {"0.500000", "0.300000", "0.200000"};
  const char* odds[] = {"2.0", "3.3", "5.0"};
  for (const RaceEvaluation& race : sheet.races)
    for (int k = 0; k < 3; ++k)
      text += sheet.meetingCode + "," + race.raceNumber + "," + race.ranking[k].horseNumber +
              ",H," + p[k] + "," + odds[k] + "," +
              std::to_string(k + 1 + (race.raceNumber == unranked)) + "," + std::to_string(k + 1) +
              "\n";
  return text;
}

// The latest-index model a day's races are compared with is fitted on the
// earlier days alone, whether or not the day's first race could be judged.
TEST(JudgeModel, TheIndexModelOfADaySeesNoRaceOfItsOwn) {
  // Days of April first, enough for a model.
  std::vector<SheetEvaluation> sheets;
  for (int day = 10; day < 30; ++day)
    sheets.push_back(judgedDay("9504" + std::to_string(day) + "5", {0, 1, 0, 2, 0, 1, 0, 0, 2, 1}));
  sheets.push_back(judgedDay("9505065", {0, 1, 0, 2, 0, 1}));
  sheets.push_back(judgedDay("9505075", {1, 0}));
  double indexLogLoss[2] = {0, 0};
  for (int unjudged = 0; unjudged < 2; ++unjudged) {
    testing::TestSystem sys;
    sys.writeFile(probabilitiesPath("9505065"), pFileOf(sheets[20], ""));
    sys.writeFile(probabilitiesPath("9505075"), pFileOf(sheets[21], unjudged ? "01" : ""));
    const ModelFigures f = judgeModel(sys.drive, sheets);
    EXPECT_EQ(f.racesWithoutProbabilities, unjudged);
    ASSERT_FALSE(f.races.empty());
    EXPECT_EQ(f.races.back().meetingCode + f.races.back().raceNumber, "950507502");
    indexLogLoss[unjudged] = f.races.back().indexLogLoss;
  }
  EXPECT_NE(indexLogLoss[0], std::log(3.0));  // a model, not the uniform pick
  EXPECT_DOUBLE_EQ(indexLogLoss[1], indexLogLoss[0]);
}

// The latest-index model walks forward by the refit rule of the P files'
// model: uniform until the sheets of earlier dates hold kMinimumRaces judged
// races, then the first fit, kept until they have grown by a tenth.
TEST(JudgeModel, TheIndexModelFollowsTheModelsRefitRule) {
  const std::vector<int> winners = {0, 1, 0, 2, 0, 1, 0, 0, 2, 1};  // ten races a sheet
  std::vector<SheetEvaluation> sheets;
  testing::TestSystem sys;
  for (int day = 1; day <= 23; ++day) {
    const std::string code = "9505" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "5";
    sheets.push_back(judgedDay(code, winners));
    sys.writeFile(probabilitiesPath(code), pFileOf(sheets.back(), ""));
  }
  const ModelFigures f = judgeModel(sys.drive, sheets);
  ASSERT_EQ(f.count(), 230);
  auto loss = [&](int sheet, int race) { return f.races[10 * sheet + race].indexLogLoss; };
  for (int race = 0; race < 10; ++race) {
    for (int sheet = 0; sheet < 20; ++sheet)
      EXPECT_DOUBLE_EQ(loss(sheet, race), std::log(3.0)) << sheet << " " << race;
    EXPECT_NE(loss(20, race), std::log(3.0)) << race;          // 200 races before it
    EXPECT_DOUBLE_EQ(loss(21, race), loss(20, race)) << race;  // 210: no refit
    EXPECT_NE(loss(22, race), loss(21, race)) << race;         // 220: a tenth more
  }
}

// A dead heat for first is half a win for each winner: the log-loss is the
// mean of their -ln p, the Brier score takes 1/2 as the outcome of each.
TEST(JudgeModel, ADeadHeatIsHalfAWinForEachWinner) {
  SheetEvaluation sheet = judgedDay("9505075", {0});
  sheet.races[0].ranking[1].finish = 1;  // the runners of 0.5 and 0.3 dead-heat
  testing::TestSystem sys;
  sys.writeFile(probabilitiesPath("9505075"), pFileOf(sheet, ""));
  const ModelFigures f = judgeModel(sys.drive, {sheet});
  ASSERT_EQ(f.count(), 1);
  const JudgedRace& race = f.races[0];
  EXPECT_NEAR(race.logLoss, -(0.5 * std::log(0.5) + 0.5 * std::log(0.3)), 1e-12);
  EXPECT_NEAR(race.brier, 0 + 0.2 * 0.2 + 0.2 * 0.2, 1e-12);
  EXPECT_NEAR(race.winnerProbability, 0.4, 1e-12);
  // The uniform pick of the latest-index model before its first fit.
  EXPECT_NEAR(race.indexLogLoss, std::log(3.0), 1e-12);
  EXPECT_NEAR(race.indexBrier, 2 * (1 / 3.0 - 0.5) * (1 / 3.0 - 0.5) + 1 / 9.0, 1e-12);
}

}  // namespace
}  // namespace tavi
