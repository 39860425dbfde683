// The tickets file's reader on arbitrary text, checked against a day of two
// races (10 and 6 runners). It never throws; every good ticket is a bet of
// the payouts file but the odds, on horses of its race, with a stake of at
// least 100 yen in hundreds, every line it leaves out has a reason, and the
// good tickets written back read again as the same tickets without a bad
// line.
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "tickets/tickets_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tavi;
  using tavi::fuzz::check;
  const std::vector<RaceField>& fields = tavi::fuzz::twoRaceFields();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const DayTickets day = parseTickets(text, &fields);
  for (const BadLine& bad : day.bad)
    check(!bad.reason.empty() && bad.line >= 1, "a bad line without its reason or number");
  for (const Ticket& t : day.tickets) {
    check(t.stake >= 100 && t.stake % 100 == 0, "a stake not in hundreds of yen");
    check(t.combination.bet != BetType::kOdds, "a ticket on the odds");
    const RaceField* field = findRace(fields, t.combination.race);
    check(field == nullptr || notInRace(t.combination, *field).empty(), "a horse not in the race");
  }
  const DayTickets again = parseTickets(ticketsText(day.tickets), &fields);
  check(again.bad.empty() && again.tickets.size() == day.tickets.size(),
        "the good tickets written back do not read back");
  for (std::size_t i = 0; i < day.tickets.size() && i < again.tickets.size(); ++i)
    check(combinationText(again.tickets[i].combination) ==
                  combinationText(day.tickets[i].combination) &&
              again.tickets[i].stake == day.tickets[i].stake,
          "a ticket read back as another");
  return 0;
}
