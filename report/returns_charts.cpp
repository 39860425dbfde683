/*
 * Turns the returns of an evaluation into one section of HTML: a heading, a note on where the
 * payouts came from, a table and up to three charts. writeReturnsSection drives it; profitChart,
 * bankrollChart and monthlyReturnChart only fill in chart data, which writeLineChart and
 * writeBarChart then draw. The table, the profit chart and the monthly chart all take their bets
 * from shownBets, so they show the same ones in the same order and colours. Rates and intervals
 * arrive ready in the tallies; only the running profit is added up here.
 */
#include "report/returns_charts.h"

#include <charconv>
#include <string>

#include "common/sjis.h"
#include "report/page_text.h"

namespace tavi::report {

namespace {

// The name and colour a bet has in the table and the charts. The pointers refer to string
// literals, so copies of a style stay valid for as long as the program runs.
struct BetStyle {
  ReturnBet bet;
  const char* name;
  const char* colour;
};

// In the order of kShownReturnBets.
constexpr BetStyle kStyles[] = {
    {ReturnBet::kTopWin, "本命の単勝", "#d08c00"},
    {ReturnBet::kTopPlace, "本命の複勝", "#7a9a3a"},
    {ReturnBet::kModelTopWin, "モデル★の単勝", "#c0392b"},
    {ReturnBet::kModelTopPlace, "モデル★の複勝", "#16a085"},
    {ReturnBet::kFavouriteWin, "1番人気の単勝", "#888888"},
    {ReturnBet::kQuinellaSix, "買い目6点の馬連", "#4a7fc1"},
    {ReturnBet::kValueWin, "確率×オッズ>1の単勝", "#b0457a"},
    {ReturnBet::kBlendValueWin, "ブレンド×発走前オッズ>1の単勝", "#5b3fa0"}};

// Keeps the bets that the season's data could support. A bet that needs a P file is left out when
// no day had one, so that it does not stand as a row or line of nothing.
std::vector<BetStyle> shownBets(const Returns& returns) {
  std::vector<BetStyle> shown;
  for (const BetStyle& style : kStyles) {
    // The blend's bet has to pass two tests: this one for the odds, then the one for P files that
    // the other bets get too.
    if (style.bet == ReturnBet::kBlendValueWin && returns.daysWithOdds == 0) continue;
    if (!needsPFile(style.bet) || returns.daysWithPFile > 0) shown.push_back(style);
  }
  return shown;
}

// Where the payouts came from, as the page says it.
std::string sourceNote(const Returns& r) {
  switch (r.source()) {
    case ReturnsSource::kSample:
      return "払戻はサンプル世界の市場のもの（サンプル生成プログラムが書いたもの）で、実際の払戻で"
             "は"
             "ありません。";
    case ReturnsSource::kMixed:
      return "払戻のある " + std::to_string(r.daysWithPayouts) + " 日のうち " +
             std::to_string(r.daysWithSamplePayouts) +
             " 日はサンプル世界の市場のもので、実際の払戻ではありません。";
    default:
      return "払戻は利用者が用意したファイルのものです。";
  }
}

// std::to_chars ignores the locale, so the decimal mark is a point on any host. A value too long
// for the buffer gives an empty text instead of a cut number.
std::string oneDecimal(double value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return std::string(text, ec == std::errc() ? end : text);
}

// Takes a fraction, not a percentage: 0.756 becomes "75.6%".
std::string percent(double rate) { return oneDecimal(rate * 100) + "%"; }

}  // namespace

// Walks the days in the order of returnDays and adds one point for each day with a paid race,
// holding the totals up to and including that day.
LineChart profitChart(const Evaluation& evaluation) {
  const std::vector<BetStyle> bets = shownBets(evaluation.returns);
  LineChart chart;
  chart.title = "シーズンの収支の推移（100円ずつ、払戻のある日まで）";
  chart.yLabel = "収支（円）";
  chart.xLabel = "開催日";
  chart.percent = false;
  chart.baselineName = "";
  for (const BetStyle& b : bets) chart.series.push_back({b.name, b.colour});
  // One running total per bet, at the same position as its series. It is declared outside the loop
  // over the days because it is never reset.
  std::vector<double> profit(bets.size(), 0);
  for (const DayReturns& day : evaluation.returnDays) {
    bool paid = false;
    for (const RaceReturns& race : day.races) {
      // A race that was not paid moves no line, and a day made up of such races adds no point to
      // the chart.
      if (race.status != PayoutStatus::kPaid) continue;
      paid = true;
      for (std::size_t i = 0; i < bets.size(); ++i) {
        const BetOutcome& o = race.of(bets[i].bet);
        // With 600 yen staked and 1,450 paid out the line rises by 850; with nothing paid out it
        // falls by 600.
        profit[i] += static_cast<double>(o.payout - o.stake());
      }
    }
    if (paid) chart.points.push_back({dayLabel(day.meetingCode), profit, {}});
  }
  return chart;
}

LineChart bankrollChart(const Returns& returns) {
  LineChart chart;
  chart.title = "ブレンドの妙味馬券の資金の推移（100,000円から、発走前オッズで買い確定払戻で精算）";
  chart.yLabel = "資金（円）";
  chart.xLabel = "開催日";
  chart.percent = false;
  chart.baselineName = "";
  // The order here must match the two values of each point below: flat first, then Kelly.
  chart.series = {{"定額100円", "#5b3fa0"}, {"ケリーの1/4", "#d08c00"}};
  const Bankroll& flat = returns.flat;
  const Bankroll& kelly = returns.quarterKelly;
  // The bankrolls are paired by position and the shorter one ends the chart. The label is taken
  // from the flat one, so both must list the same days in the same order.
  for (std::size_t d = 0; d < flat.days.size() && d < kelly.days.size(); ++d)
    chart.points.push_back(
        {dayLabel(flat.days[d]),
         {static_cast<double>(flat.bankByDay[d]), static_cast<double>(kelly.bankByDay[d])},
         {}});
  return chart;
}

// One group of bars per month. Values and baselines are pushed together, one of each per bet, so
// that both stay in step with the series.
BarChart monthlyReturnChart(const Returns& returns) {
  const std::vector<BetStyle> bets = shownBets(returns);
  BarChart chart;
  chart.title = "月ごとの回収率（線は100%）";
  chart.yLabel = "回収率";
  chart.xLabel = "月";
  chart.baselineName = "100%";
  for (const BetStyle& b : bets) chart.series.push_back({b.name, b.colour});
  for (const ReturnGroup& g : returns.byMonth) {
    BarGroup group;
    group.label = g.key;
    group.note = std::to_string(g.races) + "レース";
    for (const BetStyle& b : bets) {
      // A bet never made in the month has no return, not one of 0.
      const ReturnTally& t = g.of(b.bet);
      group.values.push_back(t.tickets > 0 ? t.returnRate() : -1);
      // Rates are fractions, so 1.0 is the line at 100%. The -1, which no return can reach, marks
      // the bar and its line as absent.
      group.baselines.push_back(t.tickets > 0 ? 1.0 : -1);
    }
    chart.groups.push_back(std::move(group));
  }
  return chart;
}

void writeReturnsSection(HtmlWriter& html, const Evaluation& evaluation) {
  const Returns& r = evaluation.returns;
  if (r.daysWithPayouts == 0) return;
  // Payouts that are wholly the user's own get the plain heading and the quiet style. With samples
  // among them, the heading says so and the text below it becomes a note.
  html.element("h3", r.source() == ReturnsSource::kDelivered ? "回収率"
                     : r.source() == ReturnsSource::kSample ? "回収率（サンプルの払戻）"
                                                            : "回収率（一部サンプルの払戻）");
  html.element("p", {{"class", r.source() == ReturnsSource::kDelivered ? "sub" : "note"}},
               sourceNote(r));
  html.element("p", {{"class", "sub"}},
               "払戻のある " + std::to_string(r.daysWithPayouts) + " 日の評価したレース " +
                   std::to_string(r.all.races) + "（払戻のないレース " +
                   std::to_string(r.racesWithoutPayouts) +
                   " は数えません）。1点100円。区間はレースを復元抽出した " +
                   std::to_string(r.bootstrapSamples) + " 回のブートストラップによる95%区間。");
  html.open("table");
  html.open("tr");
  for (std::string_view head :
       {"買い方", "レース", "購入額", "払戻額", "回収率", "95%区間", "的中", "的中率"})
    html.element("th", head);
  html.close();
  // Each row must write as many cells as there are headings above, in the same order.
  for (const BetStyle& b : shownBets(r)) {
    const ReturnTally& t = r.all.of(b.bet);
    html.open("tr");
    html.element("td", b.name);
    html.element("td", {{"class", "num"}}, std::to_string(t.races));
    html.element("td", {{"class", "num"}}, std::to_string(t.stake()));
    html.element("td", {{"class", "num"}}, std::to_string(t.payout));
    // Without a ticket staked there is no return, interval or rate: "-", as
    // the table of the text shows.
    const bool staked = t.tickets > 0;
    html.element("td", {{"class", "num"}}, staked ? percent(t.returnRate()) : "-");
    html.element("td", {{"class", "num sub"}},
                 staked ? percent(t.low) + "〜" + percent(t.high) : "-");
    // Hits are a count, so 0 is printed even where the rates beside it show "-".
    html.element("td", {{"class", "num"}}, std::to_string(t.hits));
    html.element("td", {{"class", "num"}}, staked ? percent(t.hitRate()) : "-");
    html.close();
  }
  html.close();
  html.open("div", {{"class", "scroll"}});
  writeLineChart(html, profitChart(evaluation));
  html.close();
  // The flat bankroll alone decides whether the chart and the two lines below it are written.
  if (!r.flat.days.empty()) {
    html.open("div", {{"class", "scroll"}});
    writeLineChart(html, bankrollChart(r));
    html.close();
    // The pairs hold pointers, so neither bankroll is copied; both belong to the evaluation, which
    // outlives the loop.
    for (const auto& [name, bank] :
         {std::pair{"定額100円", &r.flat}, std::pair{"ケリーの1/4", &r.quarterKelly}})
      html.element("p", {{"class", "note"}},
                   std::string(name) + "：最終資金 " + std::to_string(bank->finalBank) + "円、" +
                       std::to_string(bank->tickets) + "口、最大の落ち込み " +
                       std::to_string(bank->largestDrawdown) + "円（" +
                       percent(bank->largestDrawdownShare) + "）");
  }
  html.open("div", {{"class", "scroll"}});
  writeBarChart(html, monthlyReturnChart(r));
  html.close();
}

}  // namespace tavi::report
