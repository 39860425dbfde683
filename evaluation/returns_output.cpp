#include "evaluation/returns_output.h"

#include <cstdio>

#include "common/csv.h"
#include "common/output_text.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

using output::format;
using output::jsonNumber;
using output::jsonString;
using output::percent;
using output::right;

constexpr std::size_t kLabelWidth = 18;

std::string statusKey(PayoutStatus status) {
  switch (status) {
    case PayoutStatus::kNotJudged:
      return "";
    case PayoutStatus::kPaid:
      return "paid";
    case PayoutStatus::kNoFile:
      return "no_payouts_file";
    case PayoutStatus::kRaceNotInFile:
      return "race_not_in_file";
  }
  return "";
}

// A bet without a ticket staked has no return, rate or interval: null, not 0.
std::string jsonTally(const ReturnTally& t) {
  const bool staked = t.tickets > 0;
  return "{\"stake\": " + std::to_string(t.stake()) + ", \"payout\": " + std::to_string(t.payout) +
         ", \"return\": " + (staked ? jsonNumber(t.returnRate()) : "null") +
         ", \"hits\": " + std::to_string(t.hits) + ", \"races\": " + std::to_string(t.races) +
         ", \"hit_rate\": " + (staked ? jsonNumber(t.hitRate()) : "null") +
         ", \"tickets\": " + std::to_string(t.tickets) +
         ", \"refunded\": " + std::to_string(t.refunded) + ", \"return_ci\": " +
         (staked ? "[" + jsonNumber(t.low) + ", " + jsonNumber(t.high) + "]" : "null") + "}";
}

std::string jsonGroup(const ReturnGroup& g, bool withKey) {
  std::string out = "{";
  if (withKey)
    out += "\"key\": " + jsonString(g.key) + ", \"label\": " + jsonString(toUtf8(g.label)) + ", ";
  out += "\"races\": " + std::to_string(g.races);
  for (ReturnBet bet : kShownReturnBets)
    out += ", \"" + std::string(returnBetKey(bet)) + "\": " + jsonTally(g.of(bet));
  return out + "}";
}

std::string jsonGroups(const std::vector<ReturnGroup>& groups) {
  std::string out = "[";
  for (std::size_t i = 0; i < groups.size(); ++i)
    out += (i == 0 ? "\n      " : ",\n      ") + jsonGroup(groups[i], true);
  return out + (groups.empty() ? "]" : "\n    ]");
}

// "80.5% (72.1-89.3)", or "-" for a bet without tickets.
std::string returnCell(const ReturnTally& t) {
  if (t.tickets == 0) return "-";
  return percent(t.returnRate()) + " (" + format("%.0f", 100 * t.low) + "-" +
         format("%.0f", 100 * t.high) + ")";
}

// The bets a run shows: those of the P files only when a day has one.
bool shown(const Returns& r, ReturnBet bet) { return !needsPFile(bet) || r.daysWithPFile > 0; }

// Where the payouts came from, as the heading of the table says it.
std::string sourceWords(const Returns& r) {
  switch (r.source()) {
    case ReturnsSource::kSample:
      return "the sample's payouts (its own market, written by the sample generator, not a race "
             "day's)";
    case ReturnsSource::kMixed:
      return "mixed payouts (" + std::to_string(r.daysWithSamplePayouts) + " of " +
             std::to_string(r.daysWithPayouts) +
             " day(s) the sample's own market, the others delivered)";
    default:
      return "delivered payouts";
  }
}

}  // namespace

std::string returnsTable(const Returns& r, const std::vector<DayReturns>& days) {
  if (r.daysWithPayouts == 0) return "";
  std::string out = "\nreturns of 100-yen tickets on " + sourceWords(r) + ": " +
                    std::to_string(r.all.races) + " judged races with payouts on " +
                    std::to_string(r.daysWithPayouts) + " day(s), " +
                    std::to_string(r.racesWithoutPayouts) +
                    " without; intervals: 95% bootstrap over the races (" +
                    std::to_string(r.bootstrapSamples) + " draws)\n\n";
  out += padRight("", kLabelWidth) + right("races", 7) + right("tickets", 9) + right("stake", 10) +
         right("payout", 10) + right("return", 8) + right("95% interval", 16) + right("hits", 7) +
         right("rate", 7) + "\n";
  for (ReturnBet bet : kShownReturnBets) {
    const ReturnTally& t = r.all.of(bet);
    if (!shown(r, bet)) continue;
    out += padRight(returnBetLabel(bet), kLabelWidth) + right(std::to_string(t.races), 7) +
           right(std::to_string(t.tickets), 9) + right(std::to_string(t.stake()), 10) +
           right(std::to_string(t.payout), 10) +
           right(t.tickets == 0 ? "-" : percent(t.returnRate()), 8) +
           right(t.tickets == 0 ? "-" : percent(t.low) + "-" + percent(t.high), 16) +
           right(std::to_string(t.hits), 7) +
           right(t.tickets == 0 ? "-" : percent(t.hitRate()), 7) + "\n";
  }

  out += "\n" + padRight("return by group", kLabelWidth) + right("races", 6);
  for (ReturnBet bet : kShownReturnBets)
    if (shown(r, bet)) out += right(std::string(returnBetLabel(bet)), 20);
  out += "\n";
  const std::pair<const char*, const std::vector<ReturnGroup>*> groups[] = {
      {"month", &r.byMonth},
      {"course", &r.byCourse},
      {"class", &r.byClass},
      {"runners", &r.byFieldSize}};
  for (const auto& [kind, list] : groups) {
    for (const ReturnGroup& g : *list) {
      out += toUtf8(padRight(Text(kind) + " " + g.label, kLabelWidth)) +
             right(std::to_string(g.races), 6);
      for (ReturnBet bet : kShownReturnBets)
        if (shown(r, bet)) out += right(returnCell(g.of(bet)), 20);
      out += "\n";
    }
  }
  out +=
      "\nreturn: payout / stake; hits: races in which the bet paid; a ticket on a horse\n"
      "that did not run is refunded and counts neither way. favourite: popularity 1 of\n"
      "the day's odds. model top: the P file's model_rank 1. value bets: the P file's\n"
      "probability x final odds above 1.\n";

  std::string notes;
  for (const DayReturns& day : days) {
    std::string line;
    if (!day.payouts.found) {
      bool judged = false;
      for (const RaceReturns& race : day.races)
        judged = judged || race.status != PayoutStatus::kNotJudged;
      if (judged) line += " no payouts file";
    } else {
      std::string missing;
      for (const RaceReturns& race : day.races)
        if (race.status == PayoutStatus::kRaceNotInFile) missing += " " + race.raceNumber + "R";
      if (!missing.empty()) line += " no payouts of" + missing;
      if (!day.payouts.bad.empty())
        line += std::string(line.empty() ? "" : ";") + " " +
                std::to_string(day.payouts.bad.size()) + " bad line(s) of " + day.payouts.fileName;
      if (!day.payouts.racesNotInResults.empty()) {
        line += std::string(line.empty() ? "" : ";") + " races not in the results";
        for (const std::string& race : day.payouts.racesNotInResults) line += " " + race + "R";
      }
      for (const std::string& name : day.payouts.duplicates)
        line +=
            std::string(line.empty() ? "" : ";") + " " + name + " not read (same day, other case)";
    }
    if (!day.pFileError.empty())
      line += std::string(line.empty() ? "" : ";") + " P file not read: " + day.pFileError;
    if (!line.empty()) notes += "  " + day.meetingCode + ":" + line + "\n";
  }
  if (!notes.empty())
    out += "\nwithout payouts: " + std::to_string(r.racesWithoutPayouts) +
           " judged race(s), not counted as losses; " + std::to_string(r.badLines) +
           " bad line(s) left out (tavirune payouts check FILE names them)\n" + notes;
  return out;
}

std::string returnsJson(const Returns& r, const std::vector<DayReturns>& days) {
  std::string out = "{\n";
  out += "    \"races\": " + std::to_string(r.all.races) + ",\n";
  out += "    \"races_without_payouts\": " + std::to_string(r.racesWithoutPayouts) + ",\n";
  out += "    \"days_with_payouts\": " + std::to_string(r.daysWithPayouts) + ",\n";
  out += "    \"days_with_sample_payouts\": " + std::to_string(r.daysWithSamplePayouts) + ",\n";
  const std::string_view source = returnsSourceKey(r.source());
  out += "    \"payouts_source\": " + (source.empty() ? "null" : jsonString(source)) + ",\n";
  out += "    \"days_with_p_file\": " + std::to_string(r.daysWithPFile) + ",\n";
  out += "    \"bad_lines\": " + std::to_string(r.badLines) + ",\n";
  out += "    \"bootstrap_samples\": " + std::to_string(r.bootstrapSamples) + ",\n";
  for (ReturnBet bet : kShownReturnBets)
    out += "    \"" + std::string(returnBetKey(bet)) + "\": " + jsonTally(r.all.of(bet)) + ",\n";
  out += "    \"by_month\": " + jsonGroups(r.byMonth) + ",\n";
  out += "    \"by_course\": " + jsonGroups(r.byCourse) + ",\n";
  out += "    \"by_class\": " + jsonGroups(r.byClass) + ",\n";
  out += "    \"by_field_size\": " + jsonGroups(r.byFieldSize) + ",\n";
  out += "    \"without_payouts\": [";
  bool first = true;
  for (const DayReturns& day : days) {
    for (const RaceReturns& race : day.races) {
      if (race.status != PayoutStatus::kNoFile && race.status != PayoutStatus::kRaceNotInFile)
        continue;
      out += std::string(first ? "\n      " : ",\n      ") +
             "{\"meeting_code\": " + jsonString(race.meetingCode) +
             ", \"race\": " + jsonString(race.raceNumber) +
             ", \"reason\": " + jsonString(statusKey(race.status)) + "}";
      first = false;
    }
  }
  out += first ? "]\n" : "\n    ]\n";
  return out + "  }";
}

void writeReturnsCsvHeader(CsvWriter& csv) {
  csv.field("payouts").field("favourite");
  for (ReturnBet bet : kAllReturnBets) {
    const std::string key(returnBetKey(bet));
    csv.field(key + "_stake").field(key + "_payout");
  }
  csv.field("payouts_source");
}

void writeReturnsCsvFields(CsvWriter& csv, const RaceReturns* race) {
  const bool paid = race != nullptr && race->status == PayoutStatus::kPaid;
  csv.field(race != nullptr ? statusKey(race->status) : "");
  csv.field(paid && race->favourite > 0 ? std::to_string(race->favourite) : "");
  for (ReturnBet bet : kAllReturnBets) {
    const BetOutcome* o = paid ? &race->of(bet) : nullptr;
    const bool placed = o != nullptr && (o->tickets > 0 || !needsPFile(bet) || race->hasPFile);
    csv.field(placed ? std::to_string(o->stake()) : "");
    csv.field(placed ? std::to_string(o->payout) : "");
  }
  csv.field(!paid ? "" : race->source == PayoutSource::kSample ? "sample" : "delivered");
}

}  // namespace tavi
