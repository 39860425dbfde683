/*
 * Checks the three renderings of one small evaluation, built in memory without a drive:
 * evaluateSheet judges the sheet, aggregate sums it and each test formats the result. The CSV is
 * compared as a whole, which fixes the column order and the number of empty fields, while the JSON
 * and the table are searched for pieces. The returns, tickets, model and combinations are not
 * filled in, so their CSV columns stay empty.
 */
#include "evaluation/evaluation_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sjis.h"
#include "evaluation/evaluation_fixtures.h"

namespace tavi {
namespace {

using namespace evaluation_fixtures;

// Races 01 (evaluated), 02 (no result) and 03 (unranked), and a record of
// race 04 that the sheet leaves out.
Evaluation smallEvaluation() {
  // The best index is not on the first runner: 03 leads with 90 before 01 with 80. That gives a
  // margin of 10, and the winner 01 has rank 2.
  std::vector<Runner> four = {{"01", 80}, {"02", 70}, {"03", 90}, {"04", 65}};
  // Both runners carry marks in place of an index, so the race has no ranking and stays unranked
  // although a result record exists for it.
  std::vector<Runner> marks = {{"01", kNoIndex}, {"02", kNoPastTime}};
  std::vector<Text> sheet = sheetLines({{"01", four}, {"02", four}, {"03", marks}});
  DayResults day = dayResults({resultRecord("01", {{"01", 1}, {"03", 2}}),
                               resultRecord("03", {{"01", 1}}), resultRecord("04", {{"01", 1}})});
  Evaluation e;
  e.sheets.push_back(evaluateSheet(kSheetName, sheet, std::nullopt, day));
  // The figures are a separate sum over the sheets, so aggregate has to run after the sheet is
  // added.
  e.figures = aggregate(e.sheets);
  return e;
}

// In race 01 the pick 03 finished second and the pair 01-03 came in, hence 03,2,1,2,10. Race 02
// keeps its pick and margin without a result, and race 03 has neither.
TEST(EvaluationOutputTest, CsvHasOneRowPerRaceAndRecordNotOnTheSheet) {
  EXPECT_EQ(evaluationCsv(smallEvaluation()),
            "meeting_code,race,field_size,top_pick,top_finish,pair_hit,winner_rank,margin,outcome,"
            "model_top_pick,model_top_finish,model_pair_hit,model_winner_probability,"
            "payouts,favourite,top_win_stake,top_win_payout,top_place_stake,top_place_payout,"
            "quinella_six_stake,quinella_six_payout,favourite_win_stake,favourite_win_payout,"
            "value_win_stake,value_win_payout,model_top_win_stake,model_top_win_payout,"
            "model_top_place_stake,model_top_place_payout,payouts_source,tickets,tickets_stake,"
            "tickets_payout,blend_value_win_stake,blend_value_win_payout,"
            "place_combination,place_probability,place_hit,place_paid,wide_combination,"
            "wide_probability,wide_hit,wide_paid,exacta_combination,exacta_probability,exacta_hit,"
            "exacta_paid,trio_combination,trio_probability,trio_hit,trio_paid,"
            "trifecta_combination,trifecta_probability,trifecta_hit,trifecta_paid\n"
            "9505075,01,4,03,2,1,2,10,evaluated,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
            "9505075,02,4,03,,,,10,no_result,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
            "9505075,03,2,,,,,,unranked,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n"
            "9505075,04,,,,,,,not_on_sheet,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,\n");
}

// With four runners and two recorded finishers the random values are 1/4 for the win, 2/4 for the
// first three, 6/6 for the pair and (4 + 1)/2 for the rank. The pieces include line ends and
// indentation, so they fix the layout too.
TEST(EvaluationOutputTest, JsonHoldsTheCountsAndEveryGroup) {
  std::string json = evaluationJson(smallEvaluation(), "9505", "");
  for (const char* part :
       {"\"from\": \"9505\",\n  \"to\": \"\",\n", "\"races\": 3,\n  \"evaluated\": 1,\n",
        "\"no_result\": 1,\n", "\"unranked\": 1,\n", "\"records_not_on_sheet\": 1,\n",
        "\"all\": {\"races\": 1, \"top_wins\": 0, \"top_win_rate\": 0, \"random_win_rate\": 0.25, "
        "\"top_in_first_three\": 1, \"top_in_first_three_rate\": 1, \"random_first_three_rate\": "
        "0.5, \"pair_hits\": 1, \"pair_hit_rate\": 1, \"random_pair_rate\": 1, "
        "\"mean_winner_rank\": 2, \"random_mean_winner_rank\": 2.5}",
        "\"by_course\": [\n    {\"key\": \"05\", \"label\": \"東京\", \"races\": 1,",
        "\"by_margin\": [\n    {\"key\": \"10+\", \"label\": \"10+\", \"races\": 1,"})
    EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
}

// Every row of figures has its columns at the same places on a terminal,
// where a Japanese character takes two columns.
TEST(EvaluationOutputTest, TableColumnsLineUpWithJapaneseLabels) {
  std::string table = evaluationTable(smallEvaluation());
  std::vector<std::string> rows;
  // Every line, the last one included, ends in a newline, so end + 1 finally equals the table's
  // size and ends the loop.
  for (std::size_t at = 0; at < table.size();) {
    std::size_t end = table.find('\n', at);
    std::string row = table.substr(at, end - at);
    at = end + 1;
    // rfind with position 0 tests only the start of the row. One evaluated race gives one surface
    // and one course, which with "all" makes three rows.
    if (row.rfind("all ", 0) == 0 || row.rfind("course ", 0) == 0 || row.rfind("surface ", 0) == 0)
      rows.push_back(toSjis(row));  // a byte a column
  }
  ASSERT_EQ(rows.size(), 3u) << table;
  for (const std::string& row : rows) EXPECT_EQ(row.size(), rows[0].size()) << toUtf8(row);
  EXPECT_NE(table.find("course " + std::string("東京")), std::string::npos);
  EXPECT_NE(table.find("H9505075: no_result 02R; unranked 03R; records not on the sheet 04R\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("records not on the sheet: no sheet holds jump races (jump) or"),
            std::string::npos);
  // A jump race is named as one.
  Evaluation jump = smallEvaluation();
  // With this code the record counts as a jump race. The figures need no new aggregate, because
  // the table reads the mark from the record itself.
  jump.sheets[0].unmatched[0].raceTypeCode = "18";
  EXPECT_NE(evaluationTable(jump).find("records not on the sheet 04R (jump)\n"), std::string::npos);
}

}  // namespace
}  // namespace tavi
