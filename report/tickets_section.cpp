/*
 * Renders a ticket ledger as one HTML section: a table of totals, a profit chart and a list of
 * unreadable lines. The section writer fills the table through row and draws the chart that
 * ticketProfitChart builds from the same ledger. Everything goes to the one HtmlWriter in page
 * order, so an open must be matched by its close before the next part starts.
 */
#include "report/tickets_section.h"

#include <string>

#include "common/output_text.h"
#include "common/sjis.h"
#include "report/page_text.h"

namespace tavi::report {

namespace {

void row(HtmlWriter& html, const std::string& label, const TicketTally& t) {
  html.open("tr");
  html.element("td", label);
  // A tally without a return rate shows "-", so the label and the seven cells still fill the eight
  // columns of the heading row.
  const std::optional<double> r = t.returnRate();
  for (const std::string& cell :
       {std::to_string(t.tickets), std::to_string(t.stake), std::to_string(t.payout),
        r ? output::percent(*r) : std::string("-"), std::to_string(t.hits),
        std::to_string(t.refunded), std::to_string(t.unsettled)})
    html.element("td", {{"class", "num"}}, cell);
  html.close();
}

}  // namespace

LineChart ticketProfitChart(const TicketLedger& ledger) {
  LineChart chart;
  chart.title = "自分の馬券の収支の推移";
  chart.yLabel = "収支（円）";
  chart.xLabel = "開催日";
  chart.percent = false;
  chart.baselineName = "";
  chart.series.push_back({"収支", "#c0392b"});
  double profit = 0;
  std::string day;
  bool any = false;
  for (const SettledTicket& s : ledger.settled) {
    // A day's point is added when the first ticket of the next day arrives, so the tickets of one
    // day must stand together in settled. Days before the first hit or lost ticket get no point;
    // later days without one repeat the profit so far.
    if (s.meetingCode != day && any) chart.points.push_back({dayLabel(day), {profit}, {}});
    day = s.meetingCode;
    if (s.outcome == SettledTicket::Outcome::kHit || s.outcome == SettledTicket::Outcome::kLost) {
      profit += static_cast<double>(s.payout - s.ticket.stake);
      any = true;
    }
  }
  // No later ticket closes the last day, so its point is added here.
  if (any) chart.points.push_back({dayLabel(day), {profit}, {}});
  return chart;
}

void writeTicketsSection(HtmlWriter& html, const TicketLedger& l) {
  if (l.days == 0) return;
  const bool sample = l.source() == ReturnsSource::kSample || l.source() == ReturnsSource::kMixed;
  html.element("h3", sample ? "自分の馬券（サンプルの払戻）" : "自分の馬券");
  if (sample)
    html.element("p", {{"class", "note"}},
                 "払戻の一部または全部はサンプル世界の市場のもの（サンプル生成プログラムが書いた"
                 "もの）で、実際の払戻ではありません。");
  html.element("p", {{"class", "sub"}},
               "\\TAVI\\TICKETS\\ の " + std::to_string(l.days) + " 日分、" +
                   std::to_string(l.all.tickets) +
                   " 枚。購入額と回収率は返還（出走しなかった馬）と払戻のないレースの馬券を除きま"
                   "す。");
  html.open("table");
  html.open("tr");
  for (std::string_view head :
       {"券種・月", "枚数", "購入額", "払戻額", "回収率", "的中", "返還", "未精算"})
    html.element("th", head);
  html.close();
  row(html, "計", l.all);
  for (const TicketGroup& g : l.byBet) row(html, g.key, g.tally);
  for (const TicketGroup& g : l.byMonth) row(html, g.key, g.tally);
  html.close();
  const LineChart chart = ticketProfitChart(l);
  // Without a hit or lost ticket there are no points, and then no chart frame either.
  if (!chart.points.empty()) {
    html.open("div", {{"class", "scroll"}});
    writeLineChart(html, chart);
    html.close();
  }
  if (!l.bad.empty()) {
    html.element("p", {{"class", "note"}},
                 std::to_string(l.bad.size()) + " 行は読めないため除きました:");
    html.open("ul");
    for (const TicketBadLine& b : l.bad)
      html.element("li", b.file + " " + std::to_string(b.line) + " 行目: " +
                             terminalText(b.reason, false) + ": " + terminalText(b.text, true));
    html.close();
  }
}

}  // namespace tavi::report
