/*
 * Turns computed returns into three outputs: an aligned text section, a JSON object and CSV
 * columns. Nothing is computed about bets here; the writers read finished tallies, groups,
 * bankrolls and day records, and decide how to show absent values. The text section leaves out
 * bets whose input files no day had, while the JSON keeps their keys and the CSV their columns.
 * Table cells stay in Shift-JIS until a row is padded, then become UTF-8. CSV headers and fields
 * come from separate functions, which must walk the bets in the same order.
 */
#include "evaluation/returns_output.h"

#include <algorithm>
#include <cstdio>

#include "common/output_text.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

using output::format;
using output::percent;
using output::right;

// The least width of the first column, shared by the tables so that they line up; alignedRows
// widens it for a longer label.
constexpr std::size_t kLabelWidth = 18;

// These words appear both in the CSV's first column and as `reason` in the JSON. A race that was
// not judged gets an empty field.
std::string statusKey(PayoutStatus status) {
  switch (status) {
    case PayoutStatus::kNotJudged:
      return "";
    case PayoutStatus::kPaid:
      return "paid";
    case PayoutStatus::kNoFile:
      return "no_payouts_file";
    case PayoutStatus::kFileNotRead:
      return "payouts_file_not_read";
    case PayoutStatus::kRaceNotInFile:
      return "race_not_in_file";
  }
  // The switch has no default, so a compiler that warns of unhandled enumerators can point at a
  // new status. This line serves only a value outside them.
  return "";
}

// A bet without a ticket staked has no return, rate or interval: null, not 0.
void writeTally(JsonWriter& json, const ReturnTally& t) {
  const bool staked = t.tickets > 0;
  // The argument is computed before `staked` is tested, so returnRate() and hitRate() are called
  // even with no tickets; the result is then dropped for null.
  auto rate = [&](double value) -> JsonWriter& {
    return staked ? json.number(value) : json.null();
  };
  json.beginObject().key("stake").integer(t.stake()).key("payout").integer(t.payout);
  json.key("return");
  rate(t.returnRate());
  json.key("hits").integer(t.hits).key("races").integer(t.races).key("hit_rate");
  rate(t.hitRate());
  json.key("tickets").integer(t.tickets).key("refunded").integer(t.refunded).key("return_ci");
  // The interval's ends are fractions of the stake, not percentages: 0 and 3.5 mean 0% to 350%.
  if (staked)
    json.beginArray().number(t.low).number(t.high).endArray();
  else
    json.null();
  json.endObject();
}

// Only the label is converted from Shift-JIS; the key is written as it is. Bets without tickets
// are kept, with nulls, so every group has the same keys.
void writeGroups(JsonWriter& json, std::string_view key, const std::vector<ReturnGroup>& groups) {
  json.key(key).beginArray(JsonWriter::kBlock);
  for (const ReturnGroup& g : groups) {
    json.beginObject().key("key").string(g.key).key("label").string(toUtf8(g.label));
    json.key("races").integer(g.races);
    for (ReturnBet bet : kShownReturnBets) writeTally(json.key(returnBetKey(bet)), g.of(bet));
    json.endObject();
  }
  json.endArray();
}

// "80.5% (72.1-89.3)", or "-" for a bet without tickets.
std::string returnCell(const ReturnTally& t) {
  if (t.tickets == 0) return "-";
  // The rate keeps its decimal but the ends are rounded to whole percents, which keeps the cell
  // short: a rate of 1.75 with ends 0 and 3.5 gives "175.0% (0-350)".
  return percent(t.returnRate()) + " (" + format("%.0f", 100 * t.low) + "-" +
         format("%.0f", 100 * t.high) + ")";
}

// The bets a run shows: those of the P files only when a day has one.
bool shown(const Returns& r, ReturnBet bet) {
  // The blend's bet depends on odds taken before the start, so it is decided by the days with odds
  // before the P file test is reached.
  if (bet == ReturnBet::kBlendValueWin) return r.daysWithOdds > 0;
  return !needsPFile(bet) || r.daysWithPFile > 0;
}

// `days` and `bankByDay` run in parallel: entry d of one belongs to entry d of the other, so the
// second must be at least as long as the first.
void writeBankroll(JsonWriter& json, const Bankroll& bank) {
  json.beginObject().key("start").integer(Bankroll::kStart);
  json.key("final_bank").integer(bank.finalBank).key("tickets").integer(bank.tickets);
  json.key("days").integer(static_cast<long long>(bank.days.size()));
  json.key("largest_drawdown").integer(bank.largestDrawdown);
  // A fraction of the bank: a fall of 9,700 from 116,600 is about 0.083. The text table multiplies
  // it by 100.
  json.key("largest_drawdown_share").number(bank.largestDrawdownShare);
  json.key("bank_by_day").beginArray();
  for (std::size_t d = 0; d < bank.days.size(); ++d)
    json.beginObject()
        .key("meeting_code")
        .string(bank.days[d])
        .key("bank")
        .integer(bank.bankByDay[d])
        .endObject();
  json.endArray().endObject();
}

// The rows of a table (Shift-JIS) as lines of UTF-8: the first cell of a row
// left-aligned, the others right-aligned, each column `least` wide or, when
// a cell of it is wider, one more than its widest cell, so that no two
// columns run together however large a payout is.
std::string alignedRows(const std::vector<std::vector<std::string>>& rows,
                        std::vector<std::size_t> width) {
  // Widths are counted in bytes, which works because a Shift-JIS character takes as many bytes as
  // columns; in UTF-8 a kanji would count as three. A payout of 1000000349 has 10 bytes, so a
  // column of 10 grows to 11.
  for (const std::vector<std::string>& row : rows)
    for (std::size_t j = 0; j < row.size() && j < width.size(); ++j)
      width[j] = std::max(width[j], row[j].size() + 1);
  std::string out;
  for (const std::vector<std::string>& row : rows) {
    std::string line;
    // Cells past the last entry of `width` are dropped without notice, so a new column needs a
    // width too.
    for (std::size_t j = 0; j < row.size() && j < width.size(); ++j)
      line += j == 0 ? std::string(padRight(row[j], width[j])) : right(row[j], width[j]);
    // Converted only after padding, since the padding relies on one byte per column.
    out += toUtf8(line) + "\n";
  }
  return out;
}

}  // namespace

std::string payoutsSourceWords(const Returns& r) {
  // A season without payouts is named as delivered, as it always was.
  if (r.source() == ReturnsSource::kNone) return "delivered payouts";
  // The two counts choose the words: 2 days with 2 of the sample's are the sample's payouts, 2
  // with 1 are mixed, and 1 with 0 are delivered.
  return payoutsWords(r.daysWithPayouts, r.daysWithSamplePayouts);
}

std::string returnsTable(const Returns& r, const std::vector<DayReturns>& days) {
  // This also leaves out the notes on unread files built further down; the JSON still lists the
  // races concerned.
  if (r.daysWithPayouts == 0) return "";
  std::string out = "\nreturns of 100-yen tickets on " + payoutsSourceWords(r) + ": " +
                    std::to_string(r.all.races) + " judged races with payouts on " +
                    std::to_string(r.daysWithPayouts) + " day(s), " +
                    std::to_string(r.racesWithoutPayouts) +
                    " without; intervals: 95% bootstrap over the races (" +
                    std::to_string(r.bootstrapSamples) + " draws)\n\n";
  // Nine headings, matched by nine cells in each row below and nine widths in the call to
  // alignedRows.
  std::vector<std::vector<std::string>> rows = {
      {"", "races", "tickets", "stake", "payout", "return", "95% interval", "hits", "rate"}};
  for (ReturnBet bet : kShownReturnBets) {
    const ReturnTally& t = r.all.of(bet);
    if (!shown(r, bet)) continue;
    rows.push_back({std::string(returnBetLabel(bet)), std::to_string(t.races),
                    std::to_string(t.tickets), std::to_string(t.stake()), std::to_string(t.payout),
                    t.tickets == 0 ? "-" : percent(t.returnRate()),
                    t.tickets == 0 ? "-" : percent(t.low) + "-" + percent(t.high),
                    std::to_string(t.hits), t.tickets == 0 ? "-" : percent(t.hitRate())});
  }
  out += alignedRows(rows, {kLabelWidth, 7, 9, 10, 10, 8, 16, 7, 7});

  // `rows` is used again for the next table. Its heading, its widths and the cells of each group
  // all pass through the same shown() test in the same bet order; if one differed, figures would
  // stand under the wrong bet.
  rows = {{"return by group", "races"}};
  std::vector<std::size_t> width = {kLabelWidth, 6};
  for (ReturnBet bet : kShownReturnBets)
    if (shown(r, bet)) {
      rows[0].emplace_back(returnBetLabel(bet));
      width.push_back(20);
    }
  const std::pair<const char*, const std::vector<ReturnGroup>*> groups[] = {
      {"month", &r.byMonth},
      {"course", &r.byCourse},
      {"class", &r.byClass},
      {"runners", &r.byFieldSize}};
  for (const auto& [kind, list] : groups) {
    for (const ReturnGroup& g : *list) {
      rows.push_back({Text(kind) + " " + g.label, std::to_string(g.races)});
      for (ReturnBet bet : kShownReturnBets)
        if (shown(r, bet)) rows.back().push_back(returnCell(g.of(bet)));
    }
  }
  out += "\n" + alignedRows(rows, width);
  if (r.daysWithOdds > 0) {
    rows = {{"blend value bets by odds", "races", "tickets", "stake", "payout", "return", "hits"}};
    for (int b = 0; b < kOddsBands; ++b) {
      // Bands are indexed from the lowest odds: a bet at 4.0 falls into band 0, which holds odds
      // under 5.
      const ReturnTally& t = r.blendValueByOdds[static_cast<std::size_t>(b)];
      rows.push_back({"odds " + std::string(oddsBandKey(b)), std::to_string(t.races),
                      std::to_string(t.tickets), std::to_string(t.stake()),
                      std::to_string(t.payout), t.tickets == 0 ? "-" : percent(t.returnRate()),
                      std::to_string(t.hits)});
    }
    out += "\n" + alignedRows(rows, {kLabelWidth, 7, 9, 10, 10, 8, 7});
    // Both pairs deduce to the same type, with the name as a plain C string, which the list needs
    // and `%-13s` prints. The width 13 is the length of "quarter Kelly".
    for (const auto& [name, bank] :
         {std::pair{"flat 100 yen", &r.flat}, std::pair{"quarter Kelly", &r.quarterKelly}})
      out += format(
          "bankroll %-13s from %lld yen: final %lld yen, %lld tickets on %zu days, "
          "largest drawdown %lld yen (%.1f%%)\n",
          name, Bankroll::kStart, bank->finalBank, bank->tickets, bank->days.size(),
          bank->largestDrawdown, 100 * bank->largestDrawdownShare);
  }
  out +=
      "\nreturn: payout / stake; hits: races in which the bet paid; a ticket on a horse\n"
      "that did not run is refunded and counts neither way. favourite: popularity 1 of\n"
      "the day's odds. model top: the P file's model_rank 1. value bets: the P file's\n"
      "probability x final odds above 1. blend value bets: the P file's blend\n"
      "probability x the odds before the start (\\TAVI\\ODDS\\) above 1, paid at the\n"
      "final payouts.\n";

  // Collected before the heading is written, so that the heading appears only when some day has a
  // note.
  std::string notes;
  for (const DayReturns& day : days) {
    // Each part begins with its own space, and with ";" when another came before it, as in
    // "9505075: no payouts of 01R; races not in the results 02R".
    std::string line;
    // Not found covers both a missing file and one that could not be read; `notRead` tells them
    // apart. Either is noted only if the day has a judged race, as otherwise no payouts were
    // needed.
    if (!day.payouts.found) {
      bool judged = false;
      for (const RaceReturns& race : day.races)
        judged = judged || race.status != PayoutStatus::kNotJudged;
      if (judged && !day.payouts.notRead.empty())
        line += " " + day.payouts.fileName + " not read: " + day.payouts.notRead;
      else if (judged)
        line += " no payouts file";
    } else {
      std::string missing;
      for (const RaceReturns& race : day.races)
        if (race.status == PayoutStatus::kRaceNotInFile) missing += " " + race.raceNumber + "R";
      if (!missing.empty()) line += " no payouts of" + missing;
      if (day.payouts.badLines > 0)
        line += std::string(line.empty() ? "" : ";") + " " + std::to_string(day.payouts.badLines) +
                " bad line(s) of " + day.payouts.fileName;
      if (!day.payouts.racesNotInResults.empty()) {
        line += std::string(line.empty() ? "" : ";") + " races not in the results";
        for (const std::string& race : day.payouts.racesNotInResults) line += " " + race + "R";
      }
      for (const std::string& name : day.payouts.duplicates)
        line +=
            std::string(line.empty() ? "" : ";") + " " + name + " not read (same day, other case)";
    }
    // Outside the branches above, so a P file's error is named whether or not the day had payouts.
    if (!day.pFileError.empty())
      line += std::string(line.empty() ? "" : ";") + " P file not read: " + day.pFileError;
    if (!line.empty()) notes += "  " + day.meetingCode + ":" + line + "\n";
  }
  // A bad line or a P file's error is enough to bring the heading, so its count of races can be 0.
  if (!notes.empty())
    out += "\nwithout payouts: " + std::to_string(r.racesWithoutPayouts) +
           " judged race(s), not counted as losses; " + std::to_string(r.badLines) +
           " bad line(s) left out (tavirune payouts check FILE names them)\n" + notes;
  return out;
}

// The caller writes the key first. Days without odds or P files do not remove keys: their bets,
// bands and bankrolls are still written. Only `by_bet_type` depends on an argument.
void writeReturnsJson(JsonWriter& json, const Returns& r, const std::vector<DayReturns>& days,
                      const CombinationFigures* combinations) {
  json.beginObject(JsonWriter::kBlock);
  json.key("races").integer(r.all.races);
  json.key("races_without_payouts").integer(r.racesWithoutPayouts);
  json.key("days_with_payouts").integer(r.daysWithPayouts);
  json.key("days_with_sample_payouts").integer(r.daysWithSamplePayouts);
  const std::string_view source = returnsSourceKey(r.source());
  if (source.empty())
    json.key("payouts_source").null();
  else
    json.key("payouts_source").string(source);
  json.key("days_with_p_file").integer(r.daysWithPFile);
  json.key("bad_lines").integer(r.badLines);
  json.key("bootstrap_samples").integer(r.bootstrapSamples);
  for (ReturnBet bet : kShownReturnBets) writeTally(json.key(returnBetKey(bet)), r.all.of(bet));
  json.key("days_with_odds").integer(r.daysWithOdds);
  json.key("blend_value_win_by_odds").beginArray(JsonWriter::kBlock);
  // Written here and not by writeTally, because a band carries its odds key and has no hit rate or
  // interval.
  for (int b = 0; b < kOddsBands; ++b) {
    const ReturnTally& t = r.blendValueByOdds[static_cast<std::size_t>(b)];
    const bool staked = t.tickets > 0;
    json.beginObject().key("odds").string(oddsBandKey(b)).key("stake").integer(t.stake());
    json.key("payout").integer(t.payout).key("return");
    // Only the chosen branch runs, so no rate is computed for a band without tickets.
    staked ? json.number(t.returnRate()) : json.null();
    json.key("hits").integer(t.hits).key("races").integer(t.races);
    json.key("tickets").integer(t.tickets).key("refunded").integer(t.refunded).endObject();
  }
  json.endArray();
  json.key("flat_bankroll");
  writeBankroll(json, r.flat);
  json.key("quarter_kelly_bankroll");
  writeBankroll(json, r.quarterKelly);
  writeGroups(json, "by_month", r.byMonth);
  writeGroups(json, "by_course", r.byCourse);
  writeGroups(json, "by_class", r.byClass);
  writeGroups(json, "by_field_size", r.byFieldSize);
  json.key("without_payouts").beginArray(JsonWriter::kBlock);
  for (const DayReturns& day : days) {
    for (const RaceReturns& race : day.races) {
      // Paid races and those not judged are passed over, so `reason` is never "paid" or empty.
      if (race.status != PayoutStatus::kNoFile && race.status != PayoutStatus::kFileNotRead &&
          race.status != PayoutStatus::kRaceNotInFile)
        continue;
      json.beginObject().key("meeting_code").string(race.meetingCode);
      json.key("race").string(race.raceNumber).key("reason").string(statusKey(race.status));
      json.endObject();
    }
  }
  json.endArray();
  if (combinations != nullptr) writeBetTypeReturnsJson(json.key("by_bet_type"), *combinations);
  json.endObject();
}

void writeReturnsCsvHeader(CsvWriter& csv) {
  csv.field("payouts").field("favourite");
  // Must skip and order the bets exactly as writeReturnsCsvFields does, or values land under
  // another bet's heading.
  for (ReturnBet bet : kAllReturnBets) {
    if (bet == ReturnBet::kBlendValueWin) continue;  // at the end of the row
    const std::string key(returnBetKey(bet));
    csv.field(key + "_stake").field(key + "_payout");
  }
  csv.field("payouts_source");
}

void writeBlendCsvHeader(CsvWriter& csv) {
  csv.field("blend_value_win_stake").field("blend_value_win_payout");
}

// Writes two fields even for a null or unpaid race, since a missing field would shorten the row.
void writeBlendCsvFields(CsvWriter& csv, const RaceReturns* race) {
  const bool paid = race != nullptr && race->status == PayoutStatus::kPaid;
  const BetOutcome* o = paid ? &race->of(ReturnBet::kBlendValueWin) : nullptr;
  // Blank and 0 differ: a race with a P file but no ticket writes 0 and 0, while one with neither
  // is left blank.
  const bool placed = o != nullptr && (o->tickets > 0 || race->hasPFile);
  csv.field(placed ? std::to_string(o->stake()) : "");
  csv.field(placed ? std::to_string(o->payout) : "");
}

void writeReturnsCsvFields(CsvWriter& csv, const RaceReturns* race) {
  const bool paid = race != nullptr && race->status == PayoutStatus::kPaid;
  csv.field(race != nullptr ? statusKey(race->status) : "");
  // A favourite of 0 means none is known and is left blank. Testing `paid` first also keeps a null
  // `race` from being read.
  csv.field(paid && race->favourite > 0 ? std::to_string(race->favourite) : "");
  for (ReturnBet bet : kAllReturnBets) {
    if (bet == ReturnBet::kBlendValueWin) continue;
    const BetOutcome* o = paid ? &race->of(bet) : nullptr;
    // A bet that needs no P file is written even at 0 tickets, so a refunded top pick shows 0 and
    // 0. A paid race without a P file may read "paid,2,100,350,100,140,500,0,100,0" followed by
    // six blanks for the three P file bets, then "delivered".
    const bool placed = o != nullptr && (o->tickets > 0 || !needsPFile(bet) || race->hasPFile);
    csv.field(placed ? std::to_string(o->stake()) : "");
    csv.field(placed ? std::to_string(o->payout) : "");
  }
  // The source is given only for a paid race; any other row ends in a blank field.
  csv.field(!paid ? "" : race->source == PayoutSource::kSample ? "sample" : "delivered");
}

}  // namespace tavi
