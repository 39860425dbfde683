/*
 * Settles tickets as each day is added and leaves the sums for later. addDay finds the payout rows
 * and the field of a ticket's race, lets settle decide the outcome and appends the result to
 * `settled`. finish then sorts that list by race day and builds `all`, `byBet` and `byMonth` from
 * it, so those three hold nothing until it has run.
 */
#include "evaluation/ticket_ledger.h"

#include <algorithm>
#include <map>

#include "common/paths.h"
#include "payouts/race_fields.h"

namespace tavi {

namespace {

// A placed horse without an odds row counts as having run; only an odds row of 0 yen overrules its
// finish.
bool ran(const RaceField& field, const std::vector<const PayoutRow*>& rows, int horse) {
  if (std::find(field.placed.begin(), field.placed.end(), horse) == field.placed.end())
    return false;
  const PayoutRow* odds = oddsOf(rows, horse);
  return odds == nullptr || odds->yen > 0;
}

// "9505075" gives "1995-05". A code that does not parse gives "none", which sorts after the months
// because digits come before letters.
std::string monthKey(const std::string& code) {
  const std::optional<MeetingCode> c = MeetingCode::parse(code);
  return c ? std::to_string(c->calendarYear()) + "-" + std::string(c->monthDay().substr(0, 2))
           : std::string("none");
}

// The early returns keep refunded and unsettled stakes out of `stake` and `payout`, and so out of
// the return rate.
void add(TicketTally& t, const SettledTicket& s) {
  ++t.tickets;
  switch (s.outcome) {
    case SettledTicket::Outcome::kUnsettled:
      ++t.unsettled;
      return;
    case SettledTicket::Outcome::kRefunded:
      ++t.refunded;
      t.refundedYen += s.ticket.stake;
      return;
    case SettledTicket::Outcome::kHit:
      ++t.hits;
      break;
    case SettledTicket::Outcome::kLost:
      break;
  }
  t.stake += s.ticket.stake;
  t.payout += s.payout;
}

}  // namespace

std::optional<double> TicketTally::returnRate() const {
  if (stake == 0) return std::nullopt;
  return static_cast<double>(payout) / static_cast<double>(stake);
}

// Refunds are decided before the payout is looked up. Yen and stake are multiplied before the
// division by 100, so that no remainder is lost early: 350 * 1000 / 100 = 3500.
SettledTicket::Outcome settle(const Ticket& ticket, const std::vector<const PayoutRow*>& rows,
                              const RaceField* field, long long* payout) {
  *payout = 0;
  if (rows.empty() || field == nullptr) return SettledTicket::Outcome::kUnsettled;
  const PayoutRow& c = ticket.combination;
  if (c.bet == BetType::kBracketQuinella) {
    // The number of the last runner, not the count of runners, serves as the field size for
    // bracketOf.
    const int size = field->runners.empty() ? 0 : field->runners.back();
    for (int bracket : {c.first, c.second}) {
      bool any = false;
      for (int horse : field->runners)
        any = any || (bracketOf(horse, size) == bracket && ran(*field, rows, horse));
      if (!any) return SettledTicket::Outcome::kRefunded;
    }
  } else {
    // A 0 is an unused slot: a win ticket fills only `first`.
    for (int horse : {c.first, c.second, c.third})
      if (horse != 0 && !ran(*field, rows, horse)) return SettledTicket::Outcome::kRefunded;
  }
  *payout = paid(rows, c.bet, c.first, c.second, c.third) * ticket.stake / 100;
  return *payout > 0 ? SettledTicket::Outcome::kHit : SettledTicket::Outcome::kLost;
}

void TicketLedger::addDay(const DayTickets& tickets, const DayPayouts& payouts,
                          const DayResults& results) {
  if (!tickets.found) return;
  ++days;
  if (payouts.found) ++daysWithPayouts;
  if (payouts.found && payouts.source == PayoutSource::kSample) ++daysWithSamplePayouts;
  const std::string file = ticketsPath(tickets.meetingCode);
  for (const BadLine& b : tickets.bad) bad.push_back({file, b.line, b.text, b.reason});
  const std::vector<RaceField> fields =
      results.hasResults ? raceFieldsOf(results, tickets.meetingCode) : std::vector<RaceField>{};
  for (const Ticket& t : tickets.tickets) {
    SettledTicket s{tickets.meetingCode, t, SettledTicket::Outcome::kUnsettled, 0};
    const std::vector<const PayoutRow*> rows =
        payouts.found ? payouts.ofRace(t.combination.race) : std::vector<const PayoutRow*>{};
    s.outcome = settle(t, rows, findRace(fields, t.combination.race), &s.payout);
    settled.push_back(std::move(s));
  }
}

void TicketLedger::finish() {
  // A stable sort keeps the tickets of one day in file order.
  std::stable_sort(settled.begin(), settled.end(),
                   [](const SettledTicket& a, const SettledTicket& b) {
                     return raceDayOrder(a.meetingCode) < raceDayOrder(b.meetingCode);
                   });
  // The maps fix the order of the groups: bets by their BetType value, months by their text.
  std::map<BetType, TicketTally> bets;
  std::map<std::string, TicketTally> months;
  all = {};
  for (const SettledTicket& s : settled) {
    add(all, s);
    add(bets[s.ticket.combination.bet], s);
    add(months[monthKey(s.meetingCode)], s);
  }
  byBet.clear();
  byMonth.clear();
  for (const auto& [bet, t] : bets) byBet.push_back({std::string(betKey(bet)), t});
  for (const auto& [month, t] : months) byMonth.push_back({month, t});
}

}  // namespace tavi
