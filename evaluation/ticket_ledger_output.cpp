/*
 * Turns a ledger into a text table, a JSON object and CSV columns. The table and the JSON read the
 * sums and groups that TicketLedger::finish makes, so it has to run first. The CSV path works from
 * the settled tickets instead: ticketsOfRaces sums them by race, and writeTicketsCsvFields writes
 * one of those sums, or blanks, into a race's row.
 */
#include "evaluation/ticket_ledger_output.h"

#include "common/output_text.h"
#include "common/sjis.h"

namespace tavi {

namespace {

using output::format;
using output::percent;
using output::right;

constexpr std::size_t kKeyWidth = 18;

// The widths 8, 11, 11, 9, 6, 9 and 10 are repeated in the heading that ticketsTable writes;
// change both together or the columns no longer line up. A key longer than kKeyWidth is not cut
// and pushes its row to the right.
std::string row(std::string_view key, const TicketTally& t) {
  std::string line = output::format("%-*s", static_cast<int>(kKeyWidth), std::string(key).c_str());
  line += right(std::to_string(t.tickets), 8) + right(std::to_string(t.stake), 11) +
          right(std::to_string(t.payout), 11);
  const std::optional<double> r = t.returnRate();
  line += right(r ? percent(*r) : "-", 9) + right(std::to_string(t.hits), 6) +
          right(std::to_string(t.refunded), 9) + right(std::to_string(t.unsettled), 10);
  return line + "\n";
}

// Adds its keys to the object the caller has open, so the totals and each group share the same
// names. A tally without a stake gets a null `return`, which keeps it apart from a real return of
// 0.
void writeTally(JsonWriter& json, const TicketTally& t) {
  json.key("tickets").integer(t.tickets).key("stake").integer(t.stake);
  json.key("payout").integer(t.payout);
  if (const std::optional<double> r = t.returnRate())
    json.key("return").number(*r);
  else
    json.key("return").null();
  json.key("hits").integer(t.hits).key("refunded").integer(t.refunded);
  json.key("refunded_yen").integer(t.refundedYen).key("unsettled").integer(t.unsettled);
}

void writeGroups(JsonWriter& json, std::string_view key, const std::vector<TicketGroup>& groups) {
  json.key(key).beginArray(JsonWriter::kBlock);
  for (const TicketGroup& g : groups) {
    json.beginObject().key("key").string(g.key);
    writeTally(json, g.tally);
    json.endObject();
  }
  json.endArray();
}

// Without any payouts there is no source to describe, so payoutsWords is not asked.
std::string sourceWords(const TicketLedger& l) {
  if (l.source() == ReturnsSource::kNone) return "no payouts";
  return payoutsWords(l.daysWithPayouts, l.daysWithSamplePayouts);
}

}  // namespace

std::string ticketsTable(const TicketLedger& l) {
  if (l.days == 0) return "";
  std::string out = "\nyour tickets (\\TAVI\\TICKETS\\): " + std::to_string(l.all.tickets) +
                    " tickets of " + std::to_string(l.days) + " day(s), settled on " +
                    sourceWords(l) + "\n";
  out += std::string(kKeyWidth, ' ') + right("tickets", 8) + right("stake", 11) +
         right("payout", 11) + right("return", 9) + right("hits", 6) + right("refunded", 9) +
         right("unsettled", 10) + "\n";
  out += row("all", l.all);
  for (const TicketGroup& g : l.byBet) out += row(g.key, g.tally);
  for (const TicketGroup& g : l.byMonth) out += row(g.key, g.tally);
  out +=
      "stake and return leave out the refunded tickets (their stake came back) and the\n"
      "unsettled ones (races without payouts).\n";
  if (!l.bad.empty()) {
    out += std::to_string(l.bad.size()) + " bad line(s) left out:\n";
    for (const TicketBadLine& b : l.bad)
      out += "  " + b.file + " line " + std::to_string(b.line) + ": " +
             terminalText(b.reason, false) + ": " + terminalText(b.text, true) + "\n";
  }
  return out;
}

void writeTicketsJson(JsonWriter& json, const TicketLedger& l) {
  json.beginObject(JsonWriter::kBlock);
  json.key("days").integer(l.days);
  json.key("days_with_payouts").integer(l.daysWithPayouts);
  json.key("days_with_sample_payouts").integer(l.daysWithSamplePayouts);
  // An empty source key is written as null, so that a script need not treat "" as a source.
  const std::string_view source = returnsSourceKey(l.source());
  if (source.empty())
    json.key("payouts_source").null();
  else
    json.key("payouts_source").string(source);
  // The totals stand directly in this object, beside the day counts, not in a group of their own.
  writeTally(json, l.all);
  json.key("bad_lines").beginArray(JsonWriter::kBlock);
  for (const TicketBadLine& b : l.bad) {
    json.beginObject().key("file").string(b.file).key("line").integer(b.line);
    json.key("text").string(terminalText(b.text, true)).key("reason").string(b.reason);
    json.endObject();
  }
  json.endArray();
  writeGroups(json, "by_bet", l.byBet);
  writeGroups(json, "by_month", l.byMonth);
  json.endObject();
}

void writeTicketsCsvHeader(CsvWriter& csv) {
  csv.field("tickets").field("tickets_stake").field("tickets_payout");
}

// The meeting code is part of the key because race "01" occurs at more than one meeting. Only
// `tickets`, `stake` and `payout` are filled here; hits, refunds and unsettled counts stay 0 in
// these tallies.
RaceTickets ticketsOfRaces(const TicketLedger& l) {
  RaceTickets races;
  for (const SettledTicket& s : l.settled) {
    TicketTally& t = races[{s.meetingCode, s.ticket.combination.race}];
    ++t.tickets;
    // A refunded or unsettled ticket is counted but adds no money, as in the ledger's own sums.
    if (s.outcome == SettledTicket::Outcome::kLost || s.outcome == SettledTicket::Outcome::kHit) {
      t.stake += s.ticket.stake;
      t.payout += s.payout;
    }
  }
  return races;
}

// Both branches write three fields, matching the header, so the row keeps its width. A race whose
// only ticket was refunded gives 1, 0 and 0, while a race without tickets gives three blanks.
void writeTicketsCsvFields(CsvWriter& csv, const TicketTally* race) {
  if (race == nullptr || race->tickets == 0) {
    csv.field("").field("").field("");
    return;
  }
  csv.number(race->tickets).number(race->stake).number(race->payout);
}

}  // namespace tavi
