#include "report/evaluation_page.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "evaluation/tally.h"
#include "report/returns_charts.h"
#include "report/svg_charts.h"
#include "report/test_sheets.h"

namespace tavi::report {
namespace {

using namespace testsheets;

DayResults dayResults(std::vector<std::string> records) {
  DayResults results;
  results.archiveFound = results.hasResults = true;
  results.records = std::move(records);
  return results;
}

// Two days of the example races: on the first the top runner of race 05
// wins (pair 3-7 hits) and race 12 has no result; on the second the
// winner of race 05 is ranked third.
Evaluation twoDays() {
  std::vector<std::string> lines = sheetLines(exampleRaces());
  Evaluation e;
  e.sheets.push_back(evaluateSheet(
      kSheetName, lines, std::nullopt,
      dayResults({resultRecord(
          "05", {"05", "06", "02", "07", "08", "09", "01", "10", "03", "11", "12", "04"})})));
  std::vector<std::string> later = lines;
  later[1] = sj("東京 ９５ 年 １ 回 ３ 日目   ５ 月 １３ 日（　）[0019] TAVI RUNE ! Ver3.20  ");
  std::string record05 =
      resultRecord("05", {"05", "06", "03", "07", "08", "09", "02", "10", "01", "11", "12", "04"});
  jvResult::kRaceDate.put(record05, "0513");
  std::string record12 = resultRecord("12", {"02", "03", "01", "04"});
  jvResult::kRaceDate.put(record12, "0513");
  e.sheets.push_back(
      evaluateSheet("H9505135", later, std::nullopt, dayResults({record05, record12})));
  e.figures = aggregate(e.sheets);
  return e;
}

TEST(EvaluationPageTest, ChartsHoldTheFiguresOfTheEvaluation) {
  Evaluation e = twoDays();
  ASSERT_EQ(e.figures.all.races, 3);

  BarChart margins = marginChart(e.figures);
  ASSERT_EQ(margins.groups.size(), e.figures.byMargin.size());
  for (std::size_t i = 0; i < margins.groups.size(); ++i) {
    const Tally& t = e.figures.byMargin[i].tally;
    EXPECT_EQ(margins.groups[i].values, (std::vector<double>{t.topWinRate(), t.pairHitRate()}));
    EXPECT_EQ(margins.groups[i].baselines, (std::vector<double>{t.random().win, t.random().pair}));
  }

  // Winners ranked 1 (race 05 of day 1), 3 (race 05 of day 2) and 2 (race
  // 12 of day 2: horse 03 won, ranked second).
  BarChart ranks = winnerRankChart(e);
  ASSERT_EQ(ranks.groups.size(), 10u);  // the largest field
  std::vector<double> counts;
  double expected = 0;
  for (const BarGroup& g : ranks.groups) {
    counts.push_back(g.values[0]);
    expected += g.baselines[0];
  }
  EXPECT_EQ(counts, (std::vector<double>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(expected, 3);  // at random too, each race has one winner
  EXPECT_DOUBLE_EQ(ranks.groups[0].baselines[0], 0.1 + 0.1 + 0.25);

  // Running rates: after day 1 one race, one top win; after day 2 three.
  LineChart season = seasonChart(e);
  ASSERT_EQ(season.points.size(), 2u);
  EXPECT_EQ(season.points[0].label, "5/7");
  EXPECT_EQ(season.points[1].label, "5/13");
  EXPECT_DOUBLE_EQ(season.points[0].values[0], 1.0);
  EXPECT_DOUBLE_EQ(season.points[1].values[0], 1.0 / 3);
}

// The months of the range, each with its rates beside the random rates of
// its own races; a range that spans years names them, 1999 before 2000.
TEST(EvaluationPageTest, MonthChartHasEachMonthsRatesBesideItsRandomRates) {
  Evaluation e = twoDays();
  BarChart months = monthChart(e);
  ASSERT_EQ(months.groups.size(), 1u);
  const Tally& may = e.figures.all;
  EXPECT_EQ(months.groups[0].label, "5月");
  EXPECT_EQ(months.groups[0].note, "3レース");
  EXPECT_EQ(months.groups[0].values, (std::vector<double>{may.topWinRate(), may.pairHitRate()}));
  EXPECT_EQ(months.groups[0].baselines, (std::vector<double>{may.random().win, may.random().pair}));

  SheetEvaluation january = e.sheets[0];  // one race, its top pick won
  january.meetingCode = "0001065";
  e.sheets.push_back(january);
  months = monthChart(e);
  ASSERT_EQ(months.groups.size(), 2u);
  EXPECT_EQ(months.groups[0].label, "95年5月");
  EXPECT_EQ(months.groups[1].label, "00年1月");
  EXPECT_EQ(months.groups[1].note, "1レース");
  EXPECT_DOUBLE_EQ(months.groups[1].values[0], 1.0);
}

TEST(EvaluationPageTest, ThePageIsTheSameForTheSameEvaluation) {
  std::string page = evaluationPage(twoDays(), "9505", "");
  EXPECT_EQ(page, evaluationPage(twoDays(), "9505", ""));
  EXPECT_NE(page.find("範囲: 9505 〜 最後"), std::string::npos);
  EXPECT_NE(page.find("評価したレース 3 / 4"), std::string::npos);
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("月別の的中率"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

// The returns' heading says whose payouts they are, and the model's top
// pick has its bars only where a P file gave it.
TEST(EvaluationPageTest, TheReturnsSayWhoseTheirPayoutsAre) {
  Evaluation e = twoDays();
  e.returns.daysWithPayouts = 2;
  const std::string delivered = evaluationPage(e, "", "");
  EXPECT_NE(delivered.find("<h3>回収率</h3>"), std::string::npos);
  EXPECT_EQ(delivered.find("モデル★の単勝"), std::string::npos);
  e.returns.daysWithSamplePayouts = 2;
  e.returns.daysWithPFile = 1;
  const std::string sample = evaluationPage(e, "", "");
  EXPECT_NE(sample.find("<h3>回収率（サンプルの払戻）</h3>"), std::string::npos);
  EXPECT_NE(sample.find("払戻はサンプル世界の市場のもの"), std::string::npos);
  EXPECT_NE(sample.find("モデル★の単勝"), std::string::npos);
  EXPECT_NE(sample.find("モデル★の複勝"), std::string::npos);
  e.returns.daysWithSamplePayouts = 1;
  EXPECT_NE(evaluationPage(e, "", "").find("<h3>回収率（一部サンプルの払戻）</h3>"),
            std::string::npos);
}

// A bet never made has no return: no bar of 0 % in the month's chart and
// "-" in the table, as the text table shows it.
TEST(EvaluationPageTest, ABetNeverMadeHasNoReturnRatherThanZero) {
  Evaluation e = twoDays();
  e.returns.daysWithPayouts = 1;
  e.returns.daysWithPFile = 1;
  ReturnGroup month;
  month.key = "1995-05";
  month.races = 2;
  ReturnTally& top = month.bets[static_cast<std::size_t>(ReturnBet::kTopWin)];
  top.races = 2;
  top.tickets = 2;
  top.hits = 1;
  top.payout = 350;
  e.returns.byMonth = {month};
  e.returns.all = month;
  const BarChart chart = monthlyReturnChart(e.returns);
  ASSERT_EQ(chart.groups.size(), 1u);
  ASSERT_EQ(chart.series.size(), chart.groups[0].values.size());
  for (std::size_t s = 0; s < chart.series.size(); ++s)
    EXPECT_EQ(chart.groups[0].values[s], chart.series[s].name == "本命の単勝" ? 1.75 : -1)
        << chart.series[s].name;

  HtmlWriter html;
  writeBarChart(html, chart);
  const std::string svg = html.str();
  EXPECT_NE(svg.find(">175%</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">0%</text><rect"), std::string::npos);
  EXPECT_EQ(svg.find("height=\"0\""), std::string::npos) << svg;

  const std::string page = evaluationPage(e, "", "");
  EXPECT_NE(page.find("<td>確率×オッズ&gt;1の単勝</td><td class=\"num\">0</td><td "
                      "class=\"num\">0</td><td class=\"num\">0</td><td class=\"num\">-</td>"),
            std::string::npos)
      << page;
}

}  // namespace
}  // namespace tavi::report
