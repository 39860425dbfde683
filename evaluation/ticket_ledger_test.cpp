/*
 * Checks the ledger at two levels. The first test calls settle directly with a hand-made field and
 * payout rows, one case for each way a ticket can fare. The second takes parsed ticket files
 * through addDay and finish and checks the counts, the bad line and the order of groups and
 * tickets.
 */
#include "evaluation/ticket_ledger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavi {
namespace {

// `third` comes last with a default of 0, so bets of one or two horses can leave it out.
Ticket ticket(BetType bet, int first, int second, long long stake, int third = 0) {
  Ticket t;
  t.combination.race = "01";
  t.combination.bet = bet;
  t.combination.first = first;
  t.combination.second = second;
  t.combination.third = third;
  t.stake = stake;
  return t;
}

TEST(TicketLedger, EachTicketIsHitLostRefundedOrUnsettled) {
  // Ten runners; horse 9 did not finish, horse 10 has odds of 0.
  const RaceField field{"01",
                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                        {1, 2, 3, 4, 5, 6, 7, 8, 10},
                        {1, 2, 3, 4, 5, 6, 7, 8, 0, 9}};
  // Only horse 10 has an odds row. The other placed horses have none and still count as having
  // run, which the hits and losses below rely on.
  const std::vector<PayoutRow> rows = {{"01", BetType::kWin, 7, 0, 350, 2, 1},
                                       {"01", BetType::kPlace, 7, 0, 140, 2, 2},
                                       {"01", BetType::kPlace, 2, 0, 210, 4, 3},
                                       {"01", BetType::kQuinella, 2, 7, 1230, 5, 4},
                                       {"01", BetType::kBracketQuinella, 2, 6, 880, 4, 5},
                                       {"01", BetType::kOdds, 10, 0, 0, 0, 6},
                                       {"01", BetType::kTrio, 2, 7, 5200, 10, 7, 8}};
  // These pointers refer to the elements of `rows`, which must stay unchanged while they are in
  // use.
  std::vector<const PayoutRow*> paid;
  for (const PayoutRow& r : rows) paid.push_back(&r);
  using O = SettledTicket::Outcome;
  // The expected payouts scale with the stake: 210 yen on 200 gives 420, and 880 yen on 300 gives
  // 2640.
  struct Case {
    Ticket ticket;
    O outcome;
    long long payout;
  } cases[] = {
      {ticket(BetType::kWin, 7, 0, 1000), O::kHit, 3500},
      {ticket(BetType::kPlace, 2, 0, 200), O::kHit, 420},
      {ticket(BetType::kWin, 3, 0, 500), O::kLost, 0},
      {ticket(BetType::kQuinella, 2, 7, 100), O::kHit, 1230},
      {ticket(BetType::kQuinella, 7, 9, 100), O::kRefunded, 0},  // 9 did not finish
      {ticket(BetType::kWin, 10, 0, 100), O::kRefunded, 0},      // odds of 0
      {ticket(BetType::kBracketQuinella, 2, 6, 300), O::kHit, 2640},
      // Bracket 7 of ten runners holds horses 7 and 8, who ran.
      {ticket(BetType::kBracketQuinella, 1, 7, 100), O::kLost, 0},
      // A bet of three horses, as the payouts file knows it.
      {ticket(BetType::kTrio, 2, 7, 100, 8), O::kHit, 5200},
      {ticket(BetType::kTrio, 2, 7, 100, 9), O::kRefunded, 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that settle itself writes the 0 of a lost or refunded ticket.
    long long payout = -1;
    EXPECT_EQ(settle(c.ticket, paid, &field, &payout), c.outcome) << c.ticket.line;
    EXPECT_EQ(payout, c.payout);
  }
  // The same ticket was a hit above, so only the empty rows or the null field can make it
  // unsettled.
  long long payout = -1;
  EXPECT_EQ(settle(cases[0].ticket, {}, &field, &payout), O::kUnsettled);
  EXPECT_EQ(settle(cases[0].ticket, paid, nullptr, &payout), O::kUnsettled);
}

TEST(TicketLedger, DaysAddUpByBetAndMonthWithTheirBadLines) {
  DayResults results;  // no results: every ticket unsettled
  DayPayouts none;
  TicketLedger ledger;
  DayTickets may =
      parseTickets("race,bet,combination,stake\n01,win,07,1000\n01,win,07,150\n", nullptr);
  // addDay skips a day whose `found` is false and takes the file's path from the meeting code, so
  // both are set by hand.
  may.found = true;
  may.meetingCode = "9505075";
  DayTickets april = parseTickets("race,bet,combination,stake\n02,place,03,200\n", nullptr);
  april.found = true;
  april.meetingCode = "9504305";
  // May goes in before April, so the order checks below hold only if finish sorts.
  ledger.addDay(may, none, results);
  ledger.addDay(april, none, results);
  ledger.addDay(DayTickets{}, none, results);  // a day without a file
  ledger.finish();
  EXPECT_EQ(ledger.days, 2);
  EXPECT_EQ(ledger.all.tickets, 2);
  EXPECT_EQ(ledger.all.unsettled, 2);
  // The stakes of 1000 and 200 are left out because neither ticket could be settled.
  EXPECT_EQ(ledger.all.stake, 0);
  EXPECT_FALSE(ledger.all.returnRate());
  ASSERT_EQ(ledger.bad.size(), 1u);
  EXPECT_EQ(ledger.bad[0].file, "\\TAVI\\TICKETS\\9505075.CSV");
  EXPECT_EQ(ledger.bad[0].line, 3);
  // After sorting, April's place ticket comes first, yet win leads here: bets follow their own
  // order, not that of the tickets.
  ASSERT_EQ(ledger.byBet.size(), 2u);
  EXPECT_EQ(ledger.byBet[0].key, "win");
  EXPECT_EQ(ledger.byBet[1].key, "place");
  ASSERT_EQ(ledger.byMonth.size(), 2u);
  EXPECT_EQ(ledger.byMonth[0].key, "1995-04");
  EXPECT_EQ(ledger.settled[0].meetingCode, "9504305");  // in race day order
}

}  // namespace
}  // namespace tavi
