/*
 * Checks probabilitiesMatchSheet on one sheet of two races: the rows written for it match, and
 * each of five small changes to them is turned down. Every case starts from fresh rows, so a
 * change does not carry over into the next one.
 */
#include "evaluation/model_figures.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavi
