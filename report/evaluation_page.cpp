/*
 * Turns a finished Evaluation into one HTML page without changing it. The chart builders return
 * plain chart data, which evaluationPage hands to the chart writers between its tables and
 * paragraphs, all going into one shared HtmlWriter. Elements nest by call order, so an open needs
 * its matching close before the next sibling starts. Margin, field size and the table of figures
 * use the ready aggregates, while the month, season and winner-rank charts go through the sheets'
 * races again. Rates are kept as fractions until they are written as text.
 */
#include "report/evaluation_page.h"

#include <cstdio>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "common/paths.h"
#include "common/sjis.h"
#include "report/html_writer.h"
#include "report/page.h"
#include "report/returns_charts.h"
#include "report/tickets_section.h"

namespace tavi::report {

namespace {

// These two series are shared by the margin, field size, month and season charts. Values belong to
// a series by position, so groups and points built with them list the top-win rate first and the
// pair-hit rate second, and their random rates in the same order.
const ChartSeries kTopWins{"本命の1着", "#d08c00"};
const ChartSeries kPairHits{"買い目の的中", "#4a7fc1"};

// One decimal, "." as the point whatever the locale.
std::string oneDecimal(double value) {
  // A value that does not fit the 32 bytes makes to_chars fail, and the result is then an empty
  // string: 1e40 would need 43 characters.
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return std::string(text, ec == std::errc() ? end : text);
}

// Takes a fraction, not a percentage: 0.125 gives "12.5%".
std::string percent(double rate) { return oneDecimal(rate * 100) + "%"; }

// Used for the model's log losses and calibration slope, where one decimal would hide the
// differences: 0.6931 gives "0.693".
std::string threeDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The keys must match the aggregate's group keys exactly. A key without wording here is shown as
// it is, so a new group still gets a bar and a row.
std::string fieldSizeLabel(const std::string& key) {
  if (key == "1-8") return "8頭以下";
  if (key == "9-12") return "9〜12頭";
  if (key == "13-18") return "13〜18頭";
  return key;
}

// Has the same signature as fieldSizeLabel because ratesByGroup takes either one as a plain
// function pointer.
std::string marginLabel(const std::string& key) {
  if (key == "0-4") return "0〜4";
  if (key == "5-9") return "5〜9";
  if (key == "10+") return "10以上";
  return key;
}

// For groups that carry their own Shift-JIS label, unlike the field size and margin groups, which
// are worded from their keys.
std::string groupLabel(const TallyGroup& g) {
  std::string label = toUtf8(g.label);
  while (!label.empty() && label.back() == ' ') label.pop_back();
  // The || binds tighter than the ?:, so a label of nothing but spaces and the key "none" both end
  // as "なし".
  return label.empty() || g.key == "none" ? "なし" : label;
}

// Makes one bar group per tally group, in the order given, with the number of races as its note so
// that a rate from few races can be recognised.
BarChart ratesByGroup(const std::string& title, const std::string& xLabel,
                      const std::vector<TallyGroup>& groups,
                      std::string (*labelOf)(const std::string&)) {
  BarChart chart;
  chart.title = title;
  chart.xLabel = xLabel;
  chart.yLabel = "的中率";
  chart.series = {kTopWins, kPairHits};
  for (const TallyGroup& g : groups) {
    // The random rates come from the same tally as the observed ones, so both cover the same
    // races.
    RandomRates random = g.tally.random();
    chart.groups.push_back({labelOf(g.key),
                            std::to_string(g.tally.races) + "レース",
                            {g.tally.topWinRate(), g.tally.pairHitRate()},
                            {random.win, random.pair}});
  }
  return chart;
}

// Writes ten cells: the label, the race count, three pairs of observed and random rates, and the
// mean winner rank with its random counterpart. The headings and the colspan in writeFigures
// depend on that number.
void writeFigureRow(HtmlWriter& html, const std::string& label, const Tally& t, bool total) {
  RandomRates random = t.random();
  html.open("tr", {{"class", total ? "top" : "other"}});
  html.element("td", label);
  html.element("td", {{"class", "num"}}, std::to_string(t.races));
  // Each observed rate is paired with the random rate for the same event. The order has to follow
  // the headings in writeFigures, since nothing else ties a column to its title.
  const std::pair<double, double> rates[] = {{t.topWinRate(), random.win},
                                             {t.topInFirstThreeRate(), random.firstThree},
                                             {t.pairHitRate(), random.pair}};
  for (const auto& [rate, baseline] : rates) {
    html.element("td", {{"class", "num"}}, percent(rate));
    html.element("td", {{"class", "num sub"}}, percent(baseline));
  }
  // A rank is a position and not a fraction, so it is written without percent.
  html.element("td", {{"class", "num"}}, oneDecimal(t.meanWinnerRank()));
  html.element("td", {{"class", "num sub"}}, oneDecimal(random.winnerRank));
  html.close();
}

void writeFigures(HtmlWriter& html, const Aggregates& a) {
  html.open("div", {{"class", "scroll"}});
  html.open("table");
  html.open("tr");
  for (std::string_view head : {"区分", "レース"}) html.element("th", head);
  // Each heading is followed by its random column: 2 + 4 × 2 = 10 columns, as writeFigureRow fills
  // them.
  for (std::string_view head : {"本命の1着", "本命の3着内", "買い目の的中", "勝ち馬の平均順位"}) {
    html.element("th", {{"class", "num"}}, head);
    html.element("th", {{"class", "num sub"}}, "ランダム");
  }
  html.close();
  writeFigureRow(html, "全レース", a.all, true);
  // Pointers to the members of `a`, not copies: the label choice below compares these addresses to
  // tell which grouping it is in.
  const std::pair<std::string, const std::vector<TallyGroup>*> sections[] = {
      {"馬場", &a.bySurface},
      {"競馬場", &a.byCourse},
      {"クラス", &a.byClass},
      {"頭数", &a.byFieldSize},
      {"指数差（1位−2位）", &a.byMargin}};
  for (const auto& [title, groups] : sections) {
    html.open("tr");
    html.element("th", {{"colspan", "10"}}, title);
    html.close();
    for (const TallyGroup& g : *groups) {
      // Field size and margin groups are recognised by address and worded from their keys; the
      // other three groupings use the label stored in the group.
      std::string label = groups == &a.byFieldSize ? fieldSizeLabel(g.key)
                          : groups == &a.byMargin  ? marginLabel(g.key)
                                                   : groupLabel(g);
      writeFigureRow(html, label, g.tally, false);
    }
  }
  // Closes the table, then the scroll wrapper.
  html.close();
  html.close();
}

// "9504225" as 4/22.
std::string dateLabel(std::string_view meetingCode) {
  // The code starts with two digits each for year, month and day. A shorter one is returned
  // unchanged, which also keeps the substr calls in range. atoi drops the leading zero, so
  // "9505075" gives 5/7.
  if (meetingCode.size() < 6) return std::string(meetingCode);
  int month = std::atoi(std::string(meetingCode.substr(2, 2)).c_str());
  int day = std::atoi(std::string(meetingCode.substr(4, 2)).c_str());
  return std::to_string(month) + "/" + std::to_string(day);
}

}  // namespace

BarChart marginChart(const Aggregates& figures) {
  return ratesByGroup("指数差（1位−2位）別の的中率", "指数差（点）", figures.byMargin, marginLabel);
}

BarChart fieldSizeChart(const Aggregates& figures) {
  return ratesByGroup("頭数別の的中率", "出走頭数", figures.byFieldSize, fieldSizeLabel);
}

// Counts winners by rank over all sheets and sets beside each count the number expected if every
// runner were equally likely to win.
BarChart winnerRankChart(const Evaluation& evaluation) {
  std::vector<double> counts, expected;
  for (const SheetEvaluation& sheet : evaluation.sheets) {
    for (const RaceEvaluation& race : sheet.races) {
      // Besides races that were not evaluated, this drops ranks outside 1 to fieldSize. That keeps
      // the index winnerRank - 1 inside the vectors and the division by fieldSize away from zero.
      if (race.outcome != RaceOutcome::kEvaluated || race.winnerRank < 1 ||
          race.winnerRank > race.fieldSize)
        continue;
      std::size_t field = static_cast<std::size_t>(race.fieldSize);
      // Both vectors grow together to the largest field seen, so they have one length and the
      // ranks already counted are kept.
      if (counts.size() < field) {
        counts.resize(field, 0);
        expected.resize(field, 0);
      }
      // The observed side adds 1 per race and the expected side adds 1/fieldSize to each rank of
      // the field, so both sum to the number of races. Fields of 10, 10 and 4 give 0.1 + 0.1 +
      // 0.25 = 0.45 at rank 1, but only 0.2 at rank 5.
      counts[static_cast<std::size_t>(race.winnerRank - 1)] += 1;
      // At random, the winner is at each rank of the field alike.
      for (std::size_t r = 0; r < field; ++r) expected[r] += 1.0 / race.fieldSize;
    }
  }
  BarChart chart;
  chart.title = "勝ち馬の順位（レース数）";
  chart.yLabel = "レース数";
  chart.xLabel = "勝ち馬の順位（買い目計算の順位）";
  // The bars are numbers of races, so the chart must not show them as percentages.
  chart.percent = false;
  chart.series = {{"勝ち馬の順位", "#4a7fc1"}};
  chart.baselineName = "ランダムでの期待値";
  chart.groupGap = 8;
  for (std::size_t r = 0; r < counts.size(); ++r)
    chart.groups.push_back({std::to_string(r + 1), "", {counts[r]}, {expected[r]}});
  return chart;
}

BarChart monthChart(const Evaluation& evaluation) {
  // The months in race day order; a season of one year names the month
  // alone, a longer one its year too.
  std::vector<std::pair<std::string, Tally>> months;  // "199505"
  for (const SheetEvaluation& sheet : evaluation.sheets) {
    const std::string& code = sheet.meetingCode;
    // The first four digits hold year and month; a shorter code names no month and its sheet is
    // left out.
    if (code.size() < 4) continue;
    const int yy = std::atoi(code.substr(0, 2).c_str());
    // The full calendar year makes the key unambiguous across a century: "9505075" gives "199505"
    // and "0001065" gives "200001".
    const std::string key = std::to_string(calendarYearOf(yy)) + code.substr(2, 2);
    // Only the last month is compared, so the sheets must come in race day order. A month whose
    // sheets were not adjacent would appear as two groups.
    if (months.empty() || months.back().first != key) months.push_back({key, Tally{}});
    for (const RaceEvaluation& race : sheet.races) months.back().second.add(race);
  }
  // Comparing the first and last month is enough because the months are in order.
  const bool years =
      !months.empty() && months.front().first.substr(0, 4) != months.back().first.substr(0, 4);
  BarChart chart;
  chart.title = "月別の的中率";
  chart.xLabel = "開催月";
  chart.yLabel = "的中率";
  chart.series = {kTopWins, kPairHits};
  for (const auto& [key, tally] : months) {
    // A month whose sheets have no counted race has no rate to show and gets no bars.
    if (tally.races == 0) continue;
    const int month = std::atoi(key.substr(4).c_str());
    const RandomRates random = tally.random();
    chart.groups.push_back(
        {(years ? key.substr(2, 2) + "年" : std::string()) + std::to_string(month) + "月",
         std::to_string(tally.races) + "レース",
         {tally.topWinRate(), tally.pairHitRate()},
         {random.win, random.pair}});
  }
  return chart;
}

// One tally runs through all the days and is never reset, so each point covers the season so far.
// One win in one race and then none in the next two gives 1.0 and then 1/3.
LineChart seasonChart(const Evaluation& evaluation) {
  LineChart chart;
  chart.title = "シーズンの的中率の推移（その日までの全レース）";
  chart.yLabel = "的中率";
  chart.xLabel = "開催日";
  chart.series = {kTopWins, kPairHits};
  Tally sum;
  for (const SheetEvaluation& sheet : evaluation.sheets) {
    int before = sum.races;
    for (const RaceEvaluation& race : sheet.races) sum.add(race);
    // A day that added no counted race would only repeat the previous point, so it is skipped.
    if (sum.races == before) continue;
    RandomRates random = sum.random();
    chart.points.push_back({dateLabel(sheet.meetingCode),
                            {sum.topWinRate(), sum.pairHitRate()},
                            {random.win, random.pair}});
  }
  return chart;
}

namespace {

// The model's likeliest combination of each bet (the C files): predicted
// and observed hit rates, and 100 yen on it where the payouts pay the bet.
void writeCombinationsSection(HtmlWriter& html, const Evaluation& evaluation) {
  const CombinationFigures& c = evaluation.combinations;
  // With no races for any bet the whole section is omitted, heading included.
  bool any = false;
  for (const BetTypeFigures& b : c.bets) any = any || b.races > 0;
  if (!any) return;
  html.element("h3", "券種ごとのモデルの最有力");
  html.element("p", {{"class", "sub"}},
               "C ファイルのある " + std::to_string(c.daysWithCombinations) +
                   " 日の評価したレースで、各券種のいちばん確率の高い組み合わせ。予測はその確率の"
                   "平均、的中は結果がその組み合わせだった率、回収率はその券種の払戻のあるレースで "
                   "100 円ずつ買ったとき（95% 区間はレースのブートストラップ）。" +
                   std::string(evaluation.returns.daysWithSamplePayouts > 0
                                   ? "払戻はサンプル世界の市場のもので、実際の払戻ではありません。"
                                   : ""));
  const std::pair<std::string_view, std::string_view> names[] = {{"place", "複勝"},
                                                                 {"wide", "ワイド"},
                                                                 {"exacta", "馬単"},
                                                                 {"trio", "三連複"},
                                                                 {"trifecta", "三連単"}};
  html.open("div", {{"class", "scroll"}});
  html.open("table");
  html.open("tr", {{"class", "head"}});
  for (std::string_view head :
       {"券種", "レース", "予測", "的中", "購入", "払戻", "回収率", "95% 区間"})
    html.element("th", head);
  html.close();
  for (const BetTypeFigures& b : c.bets) {
    // Skipping bets without races also protects the divisions by b.races below.
    if (b.races == 0) continue;
    // The raw key stays as the name when the table above has no Japanese wording for it.
    std::string_view name = b.bet;
    for (const auto& [key, label] : names)
      if (key == b.bet) name = label;
    html.open("tr");
    html.element("td", name);
    html.element("td", {{"class", "num"}}, std::to_string(b.races));
    // `predicted` is a sum of probabilities over the races, so dividing by their number gives the
    // mean to compare with the observed hit rate in the next cell.
    html.element("td", {{"class", "num"}}, percent(b.predicted / b.races));
    html.element("td", {{"class", "num"}}, percent(double(b.hits) / b.races));
    html.element("td", {{"class", "num"}}, std::to_string(b.tickets));
    html.element("td", {{"class", "num"}}, std::to_string(b.payout) + " 円");
    // Without a stake there is no return, which is shown as "-" and not as 0%. The interval below
    // is likewise optional.
    html.element("td", {{"class", "num"}},
                 b.stake > 0 ? percent(double(b.payout) / double(b.stake)) : "-");
    html.element("td", {{"class", "num"}},
                 b.returnCi ? oneDecimal(100 * b.returnCi->low) + " 〜 " +
                                  oneDecimal(100 * b.returnCi->high) + "%"
                            : "-");
    html.close();
  }
  html.close();
  html.close();
}

}  // namespace

// Builds the page from top to bottom in one pass. The output depends only on the arguments, so the
// same evaluation gives the same text.
std::string evaluationPage(const Evaluation& evaluation, std::string_view from, std::string_view to,
                           const std::vector<PageLink>& links) {
  const Aggregates& a = evaluation.figures;
  HtmlWriter html;
  beginPage(html, "予想の成績");
  writePageLinks(html, links);
  html.element("h1", "予想の成績");
  std::string range = "範囲: ";
  // An empty bound means an open range and is worded as first or last.
  range += from.empty() ? "最初" : std::string(from);
  range += " 〜 ";
  range += to.empty() ? "最後" : std::string(to);
  html.element("p", {{"class", "sub"}},
               range + "・予想紙 " + std::to_string(a.sheets) + " 日分（結果のある日 " +
                   std::to_string(a.sheetsWithResults) + "）・評価したレース " +
                   std::to_string(a.all.races) + " / " + std::to_string(a.races));
  html.element("p", {{"class", "hitnote"}},
               "本命の1着 " + percent(a.all.topWinRate()) + "（ランダム " +
                   percent(a.all.random().win) + "）、買い目の的中 " +
                   percent(a.all.pairHitRate()) + "（ランダム " + percent(a.all.random().pair) +
                   "）");
  html.element("p", {{"class", "sub"}},
               "ランダムは同じレースで馬を無作為に選んだときの率: 1着は 1/頭数、3着内は 3/頭数、" +
                   std::string("買い目は 6 点 ÷ 組み合わせの数。") +
                   (evaluation.returns.daysWithPayouts > 0
                        ? "回収率は払戻データのある日のレースについて下に示します。"
                        : "払戻データ（\\TAVI\\PAYOUT\\）がないため回収率は出せません。"));

  html.element("h3", "グラフ");
  html.open("div", {{"class", "charts"}});
  writeBarChart(html, marginChart(a));
  writeBarChart(html, fieldSizeChart(a));
  html.close();
  html.open("div", {{"class", "scroll"}});
  writeBarChart(html, winnerRankChart(evaluation));
  html.close();
  html.open("div", {{"class", "scroll"}});
  writeBarChart(html, monthChart(evaluation));
  html.close();
  html.open("div", {{"class", "scroll"}});
  writeLineChart(html, seasonChart(evaluation));
  html.close();
  writeReturnsSection(html, evaluation);
  writeTicketsSection(html, evaluation.tickets);

  // The model section needs at least one race with model figures; the check also keeps `n` from
  // being zero in the rates below.
  const ModelFigures& m = evaluation.model;
  if (m.count() > 0) {
    html.element("h3", "勝率モデル");
    // A double, so that the divisions below are not done in integers.
    const double n = m.count();
    html.element("p", {{"class", "hitnote"}},
                 "モデルの本命の1着 " + percent(m.topWins / n) + "（予想紙の本命 " +
                     percent(m.sheetTopWins / n) + "、ランダム " + percent(m.randomTopWins / n) +
                     "）、差 " + oneDecimal(100 * m.topWinDifference) + " ポイント（95% 区間 " +
                     oneDecimal(100 * m.differenceLow) + " 〜 " +
                     oneDecimal(100 * m.differenceHigh) +
                     "、レースを復元抽出するブートストラップ " +
                     std::to_string(ModelFigures::kResamples) + " 回）");
    html.element(
        "p", {{"class", "sub"}},
        std::to_string(m.count()) + " レース（P ファイルのある日の評価したレース）。対数損失 " +
            threeDecimals(m.logLoss) + "（前走指数だけのモデル " + threeDecimals(m.indexLogLoss) +
            "、一様 " + threeDecimals(m.uniformLogLoss) + "）、較正の傾き " +
            threeDecimals(m.calibrationSlope) + "（1 で較正どおり）。" +
            "どの日もその日より前の開催日だけで当てはめたモデルの確率です。");
    CalibrationChart chart;
    chart.title = "較正: 予測した勝率と実際の勝率";
    for (const CalibrationBin& bin : m.calibration)
      chart.points.emplace_back(bin.predicted, bin.observed);
    html.open("div", {{"class", "charts"}});
    writeCalibrationChart(html, chart);
    html.close();
  }

  writeCombinationsSection(html, evaluation);

  html.element("h3", "成績の表");
  writeFigures(html, a);

  html.element("h3", "評価しなかったもの");
  html.open("table");
  // Plain counts, written even when zero, so the reader can see that nothing was left out for that
  // reason.
  const std::pair<std::string_view, int> counts[] = {
      {"結果のないレース", a.noResult},
      {"1着馬が出走馬にないレース", a.noWinner},
      {"指数がなく順位の付かないレース", a.unranked},
      {"予想紙にないレースの成績（障害競走など）", a.unmatchedRecords},
      {"日の書庫がない予想紙", a.sheetsWithoutArchive},
      {"書庫に成績データがない予想紙", a.sheetsWithoutResultsFile},
  };
  for (const auto& [what, count] : counts) {
    html.open("tr");
    html.element("td", what);
    html.element("td", {{"class", "num"}}, std::to_string(count));
    html.close();
  }
  html.close();
  // The page has to be ended before its text is taken from the writer.
  endPage(html);
  return html.str();
}

}  // namespace tavi::report
