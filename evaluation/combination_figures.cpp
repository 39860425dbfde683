/*
 * Judges the top-ranked combination of each bet type in two separate ways: against the finishing
 * order, and against the payout rows of the day. judgeCombinations walks sheets, races and
 * combination rows, asks finishMakes about the finish, and gathers totals per bet as well as one
 * record per race. The CSV, table and JSON writers only read the CombinationFigures it returns, so
 * it must run first. The order of kBets fixes the order of the bets and of the CSV columns.
 */
#include "evaluation/combination_figures.h"

#include <algorithm>
#include <map>

#include "common/output_text.h"
#include "common/paths.h"
#include "model/combinations.h"
#include "payouts/payouts_file.h"

namespace tavi {

namespace {

constexpr std::string_view kBets[] = {"place", "wide", "exacta", "trio", "trifecta"};

// Splits at each dash, so "07-03-11" gives "07", "03" and "11". Because the loop also runs at the
// end of the text, empty text gives one empty horse rather than none, and positions[0] in
// finishMakes always exists.
std::vector<std::string> horsesOf(std::string_view combination) {
  std::vector<std::string> horses;
  std::size_t at = 0;
  while (at <= combination.size()) {
    std::size_t dash = combination.find('-', at);
    if (dash == std::string_view::npos) dash = combination.size();
    horses.emplace_back(combination.substr(at, dash - at));
    at = dash + 1;
  }
  return horses;
}

}  // namespace

bool finishMakes(const RaceEvaluation& race, std::string_view bet, std::string_view combination) {
  const std::vector<std::string> horses = horsesOf(combination);
  auto positionOf = [&](const std::string& horse) {
    for (const RunnerResult& r : race.ranking)
      if (r.horseNumber == horse) return r.finish;
    // A horse missing from the ranking gets 0, which the check for positions below 1 turns into a
    // miss.
    return 0;
  };
  // The last place a dead heat covers: with finishes 1, 1, 3 the two winners hold places 1 to 2,
  // since 1 + 2 - 1 = 2.
  auto lastPlace = [&](int position) {
    int tied = 0;
    for (const RunnerResult& r : race.ranking) tied += r.finish == position;
    return position + tied - 1;
  };
  std::vector<int> positions;
  for (const std::string& horse : horses) positions.push_back(positionOf(horse));
  if (std::any_of(positions.begin(), positions.end(), [](int p) { return p < 1; })) return false;
  if (bet == "place") return positions[0] <= placesPaid(static_cast<int>(race.ranking.size()));
  if (bet == "exacta" || bet == "trifecta") {
    // The k-th horse named must be able to hold place k + 1. With finishes 1, 1, 3 both "01-02"
    // and "02-01" make the exacta, but "01-03" does not, as position 3 is beyond place 2.
    for (std::size_t k = 0; k < positions.size(); ++k) {
      const int place = static_cast<int>(k) + 1;
      if (positions[k] > place || lastPlace(positions[k]) < place) return false;
    }
    return true;
  }
  // wide (any two of the first three) and trio: distinct places among the first three.
  std::sort(positions.begin(), positions.end());
  // Gives each horse the lowest free place its position allows, which needs the sorted order.
  // Positions 1, 1, 3 take places 1, 2, 3; two horses tied at 3 would take 3 and 4, so a wide on
  // that pair fails.
  int place = 0;
  for (int position : positions) {
    place = std::max(place + 1, position);
    if (place > lastPlace(position) || place > 3) return false;
  }
  return true;
}

CombinationFigures judgeCombinations(const Drive& drive,
                                     const std::vector<SheetEvaluation>& sheets) {
  CombinationFigures f;
  // Maps a bet to its slot, shared by f.bets and draws, so the two must stay the same length and
  // order.
  std::map<std::string, std::size_t> index;
  for (std::string_view bet : kBets) {
    index[std::string(bet)] = f.bets.size();
    BetTypeFigures figures;
    figures.bet = std::string(bet);
    f.bets.push_back(std::move(figures));
  }
  std::vector<Bootstrap> draws(f.bets.size(), Bootstrap(2));
  const PayoutDirectory payouts(drive);
  for (const SheetEvaluation& sheet : sheets) {
    const std::optional<std::string> text = drive.readFile(combinationsPath(sheet.meetingCode));
    if (!text) continue;
    std::string error;
    const std::optional<std::vector<CombinationRow>> rows =
        parseCombinationFile(*text, &error, sheet.meetingCode);
    if (!rows) continue;
    ++f.daysWithCombinations;
    const DayPayouts day = payouts.read(sheet.meetingCode, nullptr);
    for (const RaceEvaluation& race : sheet.races) {
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      const std::vector<const PayoutRow*> paidRows = day.ofRace(race.raceNumber);
      for (const CombinationRow& row : *rows) {
        if (row.race != race.raceNumber || row.rank != 1) continue;
        BetTypeFigures& b = f.bets[index.at(row.bet)];
        ++b.races;
        ++b.returnRaces;
        // Summed probabilities are the expected number of hits: three races at 0.2 predict 0.6.
        b.predicted += row.probability;
        const bool hit = finishMakes(race, row.bet, row.combination);
        b.hits += hit;
        RaceCombination& kept = f.races[{race.meetingCode, race.raceNumber}][row.bet];
        kept.combination = row.combination;
        kept.probability = row.probability;
        kept.hit = hit;
        const BetType bet = *betOfKey(row.bet);
        // Without a payout row for this bet the race still counts towards calibration, but no
        // ticket is staked and kept.paid stays empty, which differs from a losing ticket's 0.
        const bool sold = std::any_of(paidRows.begin(), paidRows.end(),
                                      [&](const PayoutRow* p) { return p->bet == bet; });
        if (!sold) continue;
        PayoutRow combination;
        combination.bet = bet;
        if (!readCombination(row.combination, bet, &combination).empty()) continue;
        const long long yen =
            paid(paidRows, bet, combination.first, combination.second, combination.third);
        kept.paid = yen;
        ++b.tickets;
        b.stake += 100;
        b.payout += yen;
        // Counted from the yen returned, not from the finish, so it is kept apart from hits.
        b.paidHits += yen > 0;
        // Return and stake go in as a pair, so that the interval below is of their ratio, value 0
        // over value 1.
        draws[index.at(row.bet)].add(race.meetingCode + " " + race.raceNumber,
                                     {double(yen), 100.0});
      }
    }
  }
  for (std::size_t i = 0; i < f.bets.size(); ++i) {
    draws[i].resample(Bootstrap::kResamples);
    f.bets[i].returnCi = draws[i].interval(bootstrapRatio(0, 1));
  }
  // Done last, because the loop above indexes draws by the size of f.bets. With no bets left the
  // table is empty text and the JSON objects have no members.
  if (f.daysWithCombinations == 0) f.bets.clear();
  return f;
}

void writeCombinationsCsvHeader(CsvWriter& csv) {
  for (std::string_view bet : kBets)
    for (std::string_view column : {"_combination", "_probability", "_hit", "_paid"})
      csv.field(std::string(bet) + std::string(column));
}

// Writes four fields for each bet even when the race has no combination, in the order of the
// header, so that later columns stay aligned.
void writeCombinationsCsvFields(CsvWriter& csv, const CombinationFigures& f,
                                std::string_view meetingCode, std::string_view race) {
  auto found = f.races.find({std::string(meetingCode), std::string(race)});
  for (std::string_view bet : kBets) {
    const RaceCombination* c = nullptr;
    if (found != f.races.end())
      if (auto it = found->second.find(std::string(bet)); it != found->second.end())
        c = &it->second;
    csv.field(c ? c->combination : "");
    csv.field(c ? output::format("%.6f", c->probability) : "");
    csv.field(c ? (c->hit ? "1" : "0") : "");
    csv.field(c && c->paid ? std::to_string(*c->paid) : "");
  }
}

std::string combinationsTable(const CombinationFigures& f, const std::string& payoutsWords) {
  bool any = false;
  for (const BetTypeFigures& b : f.bets) any = any || b.races > 0;
  if (!any) return "";
  std::string out =
      "\nthe model's likeliest combination of each bet (C files of " +
      std::to_string(f.daysWithCombinations) + " days), the returns on " + payoutsWords +
      "\nbet         races  predicted     hits   tickets      stake     payout  return  "
      "95 % interval\n";
  for (const BetTypeFigures& b : f.bets) {
    if (b.races == 0) continue;
    // Both percentages are per judged race: a predicted sum of 1.5 over 10 races prints as 15.0%.
    out += output::format("%-9s %7d %9.1f%% %7.1f%% %9d %10lld %10lld", b.bet.c_str(), b.races,
                          100 * b.predicted / b.races, 100.0 * b.hits / b.races, b.tickets, b.stake,
                          b.payout);
    if (b.stake > 0)
      out += output::format(" %6.1f%%", 100.0 * double(b.payout) / double(b.stake));
    else
      out += "       -";
    if (b.returnCi)
      out += output::format("  %.1f-%.1f %%", 100 * b.returnCi->low, 100 * b.returnCi->high);
    out += "\n";
  }
  return out;
}

// Here predicted is the raw sum, to be compared with hits, not the percentage the table shows.
void writeCombinationsJson(JsonWriter& json, const CombinationFigures& f) {
  json.beginObject();
  for (const BetTypeFigures& b : f.bets) {
    json.key(b.bet).beginObject().key("races").integer(b.races);
    json.key("predicted").number(b.predicted).key("hits").integer(b.hits).endObject();
  }
  json.endObject();
}

void writeBetTypeReturnsJson(JsonWriter& json, const CombinationFigures& f) {
  json.beginObject(JsonWriter::kBlock);
  for (const BetTypeFigures& b : f.bets) {
    json.key(b.bet).beginObject().key("tickets").integer(b.tickets);
    json.key("stake").integer(b.stake).key("payout").integer(b.payout).key("return");
    // A fraction, not a percentage: 250 yen back on a stake of 200 gives 1.25. Without tickets
    // there is nothing to divide by, hence null.
    if (b.stake > 0)
      json.number(double(b.payout) / double(b.stake));
    else
      json.null();
    json.key("hits").integer(b.paidHits).key("races").integer(b.returnRaces).key("return_ci");
    if (b.returnCi)
      json.beginArray().number(b.returnCi->low).number(b.returnCi->high).endArray();
    else
      json.null();
    json.endObject();
  }
  json.endObject();
}

}  // namespace tavi
