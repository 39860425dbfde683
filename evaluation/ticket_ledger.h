// The user's own tickets (\TAVI\TICKETS\<code>.CSV, tickets/tickets_file.h)
// settled against their days' payouts files and results: what was staked,
// what came back, by bet and by month. A ticket whose combination the
// payouts file pays returns the row's yen times its stake / 100 (a hit); a
// ticket on a horse that did not run (no finishing position in the results,
// or odds of 0), or a bracket quinella of a bracket without a runner that
// ran, is refunded: its stake comes back, and it counts as neither stake nor
// payout; a ticket of a race the payouts file has no row of (or of a day
// without payouts or results) cannot be settled, and is counted apart; every
// other ticket lost its stake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "evaluation/returns.h"
#include "payouts/payouts_file.h"
#include "results/day_results.h"
#include "tickets/tickets_file.h"

namespace tavi {

/// The sums of a set of tickets.
struct TicketTally {
  int tickets = 0;       // every good ticket
  long long stake = 0;   // of the settled tickets, refunds not counted
  long long payout = 0;  // yen paid back on them
  int hits = 0;          // settled tickets that paid
  int refunded = 0;
  long long refundedYen = 0;
  int unsettled = 0;  // tickets of races without payouts
  /// payout / stake; nullopt without a stake.
  std::optional<double> returnRate() const;
};

struct TicketGroup {
  std::string key;  // "win", "1995-05"
  TicketTally tally;
};

/// A line of a tickets file left out.
struct TicketBadLine {
  std::string file;  // the system path: "\TAVI\TICKETS\9505075.CSV"
  int line = 0;
  std::string text;
  std::string reason;
};

/// One settled ticket, in race day and file order.
struct SettledTicket {
  std::string meetingCode;
  Ticket ticket;
  enum class Outcome { kLost, kHit, kRefunded, kUnsettled } outcome = Outcome::kLost;
  long long payout = 0;
};

struct TicketLedger {
  int days = 0;  // tickets files read
  int daysWithPayouts = 0;
  int daysWithSamplePayouts = 0;
  TicketTally all;
  std::vector<TicketGroup> byBet;    // in the order of the payouts file's bets
  std::vector<TicketGroup> byMonth;  // in date order
  std::vector<TicketBadLine> bad;
  std::vector<SettledTicket> settled;

  /// Whose payouts settled the tickets (ReturnsSource's rule).
  ReturnsSource source() const { return returnsSourceOf(daysWithPayouts, daysWithSamplePayouts); }
  /// Adds the tickets of a day, settled against its payouts and results.
  void addDay(const DayTickets& tickets, const DayPayouts& payouts, const DayResults& results);
  /// The groups made from the settled tickets. Call once, after the days.
  void finish();
};

/// How one ticket of a race fares: `rows` the race's payouts rows, `field`
/// the race in the results (nullptr: not in them).
SettledTicket::Outcome settle(const Ticket& ticket, const std::vector<const PayoutRow*>& rows,
                              const RaceField* field, long long* payout);

}  // namespace tavi
