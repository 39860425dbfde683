// The user's tickets as people and scripts read them: a section of the
// evaluation's table, the object `tickets` of its JSON and the ticket
// columns of its CSV rows. The keys and columns are stable;
// docs/evaluation.md describes them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "common/csv.h"
#include "common/json_writer.h"
#include "evaluation/ticket_ledger.h"

namespace tavi {

/// The section of the table: all the tickets, by bet and by month, then
/// the bad lines. Empty when no day in the range has a tickets file.
std::string ticketsTable(const TicketLedger& ledger);

/// The object `tickets` (without its key): days, tickets, stake, payout,
/// return, hits, refunded, unsettled, bad_lines, by_bet and by_month.
void writeTicketsJson(JsonWriter& json, const TicketLedger& ledger);

/// Writes the columns added to each CSV row of a race, after the others.
void writeTicketsCsvHeader(CsvWriter& csv);
/// The tickets of each race, by meeting code and race ("03").
using RaceTickets = std::map<std::pair<std::string, std::string>, TicketTally>;
RaceTickets ticketsOfRaces(const TicketLedger& ledger);
/// The values of those columns for a race: its tickets, their stake and
/// payout (`race` null, a race without tickets: empty).
void writeTicketsCsvFields(CsvWriter& csv, const TicketTally* race);

}  // namespace tavi
