// The evaluation of an arbitrary (hand-edited) sheet with an arbitrary
// betting file against arbitrary results records, and its outputs. Input in
// three parts: the sheet's bytes, the betting file's bytes (empty: no
// betting file), the results file's bytes (cut into whole records).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/evaluate.h"
#include "evaluation/evaluation_output.h"
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using namespace tavi::fuzz;
  auto parts = splitInput(data, size, 3);
  std::optional<std::vector<Text>> betting;
  if (!parts[1].empty()) betting = inputLines(parts[1]);
  const DayResults day = dayResultsOf(parts[2]);

  Evaluation e;
  e.sheets.push_back(evaluateSheet("H9505075", inputLines(parts[0]), betting, day));
  e.figures = aggregate(e.sheets);
  std::size_t rows = 1;
  for (const RaceEvaluation& race : e.sheets[0].races) {
    ++rows;
    check(race.fieldSize >= 0 && race.fieldSize <= 18, "field size out of the table");
    check(race.ranking.size() == static_cast<std::size_t>(race.fieldSize), "ranking size");
    if (race.outcome != RaceOutcome::kEvaluated) continue;
    check(race.winnerRank >= 1 && race.winnerRank <= race.fieldSize, "winner's rank");
    check(race.topPickFinish >= 0 && race.topPickFinish <= 18, "top pick's finish");
    for (double rate : {race.random.win, race.random.firstThree, race.random.pair})
      check(rate >= 0 && rate <= 1, "random rate out of 0..1");
  }
  rows += e.sheets[0].unmatched.size();
  std::string csv = evaluationCsv(e);
  std::size_t newlines = 0;
  for (char c : csv) newlines += c == '\n';
  check(newlines == rows, "one CSV row per race and record");
  evaluationTable(e);
  evaluationJson(e, "", "");
  return 0;
}
