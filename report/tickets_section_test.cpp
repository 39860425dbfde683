/*
 * Builds a small ledger by hand and checks both the chart's numbers and fragments of the HTML
 * written from it.
 */
#include "report/tickets_section.h"

#include <gtest/gtest.h>

#include <string>

namespace tavi::report {
namespace {

SettledTicket settled(const char* code, long long stake, SettledTicket::Outcome outcome,
                      long long payout) {
  SettledTicket s;
  s.meetingCode = code;
  s.ticket.stake = stake;
  s.outcome = outcome;
  s.payout = payout;
  return s;
}

TEST(TicketsSection, TheRunningProfitCountsTheSettledTicketsDayByDay) {
  using O = SettledTicket::Outcome;
  TicketLedger ledger;
  ledger.days = 2;
  // Day one gives 3500 - 1000 - 500 = 2000. On day two the refunded 200 and the unsettled 300
  // change nothing, and the lost 100 brings the total to 1900.
  ledger.settled = {settled("9504305", 1000, O::kHit, 3500), settled("9504305", 500, O::kLost, 0),
                    settled("9505075", 200, O::kRefunded, 0),
                    settled("9505075", 300, O::kUnsettled, 0),
                    settled("9505075", 100, O::kLost, 0)};
  ledger.bad = {{"\\TAVI\\TICKETS\\9505075.CSV", 4, "01,win,07,150", "a stake"}};
  ledger.finish();
  const LineChart chart = ticketProfitChart(ledger);
  // A wrong count ends the test here, since the lines below index the points.
  ASSERT_EQ(chart.points.size(), 2u);
  EXPECT_EQ(chart.points[0].label, "4/30");
  EXPECT_EQ(chart.points[0].values, std::vector<double>{2000});
  EXPECT_EQ(chart.points[1].values, std::vector<double>{1900});

  HtmlWriter html;
  writeTicketsSection(html, ledger);
  const std::string page = html.str();
  EXPECT_NE(page.find("<h3>自分の馬券</h3>"), std::string::npos);
  EXPECT_NE(page.find("\\TAVI\\TICKETS\\9505075.CSV 4 行目"), std::string::npos);
  EXPECT_NE(page.find("<svg"), std::string::npos);

  // A default ledger has no days, so the section returns before it writes a heading.
  HtmlWriter none;
  writeTicketsSection(none, TicketLedger{});
  EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace tavi::report
