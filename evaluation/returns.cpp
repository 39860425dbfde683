/*
 * Turns a day's judged races, payout rows, model probabilities and early odds into tickets and
 * payouts per bet, then sums them over many days. raceReturns settles one race; dayReturns reads a
 * day's files and calls it for each race block of the sheet; aggregateReturns takes those days
 * beside their sheets and fills the groups, the odds bands and two bankrolls. Race status decides
 * what is summed: unjudged races are passed over, judged ones without payouts are just counted.
 * The groups hold pointers into the caller's days while the bootstrap draws intervals from them.
 * Days must come in betting order, since the bankrolls carry over from one to the next.
 */
#include "evaluation/returns.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "betting/race_line.h"
#include "common/bootstrap.h"
#include "common/day_file_directory.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "evaluation/model_figures.h"
#include "evaluation/tally.h"
#include "model/probability_files.h"
#include "sheet/sheet_texts.h"

namespace tavi {

namespace {

// Gives 0 for a number outside 1 to 18, which the callers here take as "no horse"; a fraction is
// cut off.
int horseValue(std::string_view text) {
  real value = textValue(text);
  return value >= 1 && value <= 18 ? static_cast<int>(value) : 0;
}

// The month of a meeting code, "1995-05".
std::string monthKey(std::string_view meetingCode) {
  // The code must begin with two digits of the year and two of the month: std::stoi throws when it
  // finds no number.
  const std::string yy(meetingCode.substr(0, 2));
  const int year = std::stoi(yy);
  return std::to_string(calendarYearOf(year)) + "-" + std::string(meetingCode.substr(2, 2));
}

// A group while it is being filled. The pointers refer to races inside the `days` given to
// aggregateReturns, so those must stay in place until the intervals are drawn.
struct Collected {
  ReturnGroup group;
  std::vector<const RaceReturns*> races;  // with payouts
};

void addRace(Collected& c, const RaceReturns& r) {
  ++c.group.races;
  c.races.push_back(&r);
  // Tickets and payouts count per ticket, races and hits per race: six quinella tickets of which
  // one pays add 6 tickets, 1 race and 1 hit. A race whose tickets were all refunded adds to
  // `refunded` alone, so it does not lower the hit rate.
  for (ReturnBet bet : kAllReturnBets) {
    const BetOutcome& o = r.of(bet);
    ReturnTally& t = c.group.bets[static_cast<std::size_t>(bet)];
    t.tickets += o.tickets;
    t.payout += o.payout;
    t.refunded += o.refunded;
    if (o.tickets > 0) {
      ++t.races;
      t.hits += o.payout > 0;
    }
  }
}

// The 95 % percentile interval of each bet's return over `samples` draws of
// the group's races with replacement (the same draws for every bet),
// seeded by the races: a set of races has one interval of each bet in
// whatever group it is shown.
void bootstrap(Collected& c, int samples, TaskPool* pool = nullptr) {
  // Each race's tickets and payouts of the bets, side by side.
  Bootstrap draws(2 * kReturnBets);
  // Bet b has its payout in column 2b and its stake in yen in column 2b + 1; the ratio asked for
  // below must name the columns in that order.
  std::array<double, 2 * kReturnBets> values;
  for (const RaceReturns* race : c.races) {
    for (std::size_t b = 0; b < kReturnBets; ++b) {
      values[2 * b] = static_cast<double>(race->bets[b].payout);
      values[2 * b + 1] = 100.0 * static_cast<double>(race->bets[b].tickets);
    }
    // The race's code and number identify the draw, not its place in a group, which is what lets
    // the same races give the same interval elsewhere.
    draws.add(race->meetingCode + " " + race->raceNumber, values);
  }
  draws.resample(samples, pool);
  for (std::size_t b = 0; b < kReturnBets; ++b) {
    // Without an interval, low and high keep their 0.
    if (std::optional<Interval> interval = draws.interval(bootstrapRatio(2 * b, 2 * b + 1))) {
      c.group.bets[b].low = interval->low;
      c.group.bets[b].high = interval->high;
    }
  }
}

// The groups come out in the order of the map's keys, the sort keys of addTo, which need not be
// the keys shown to scripts. The intervals are written into the map's groups before they are
// copied out.
std::vector<ReturnGroup> finish(std::map<std::string, Collected>& groups, int samples) {
  std::vector<ReturnGroup> out;
  for (auto& [sortKey, c] : groups) {
    bootstrap(c, samples);
    out.push_back(c.group);
  }
  return out;
}

// The first race of a group creates it. Key and label are set again with every race, so races of
// one sort key are expected to carry the same ones.
void addTo(std::map<std::string, Collected>& groups, const RaceGroup& of, const RaceReturns& r) {
  Collected& c = groups[of.order];
  c.group.key = of.key;
  c.group.label = of.label;
  addRace(c, r);
}

// Bets one day's value bets from `bank`: 100 yen each, or a quarter of the
// Kelly stake of the bank at the day's start, (p x odds - 1) / (odds - 1)
// of it, rounded down to 100 yen; a stake the bank cannot cover is not
// made. The day's payouts come in at its end.
void betDay(Bankroll& bank, std::string_view code, const std::vector<const ValueBet*>& bets,
            bool kelly) {
  constexpr double kKellyShare = 0.25;
  // All stakes of the day are measured against this one figure; payouts of the same day cannot
  // fund further bets.
  const long long start = bank.finalBank;
  long long staked = 0, paidBack = 0;
  for (const ValueBet* bet : bets) {
    if (bet->refunded) continue;
    long long units = 1;
    if (kelly) {
      const double odds = static_cast<double>(bet->earlyYen) / 100.0;
      // At probability 0.25 and 500 yen, odds are 5.0 and the share is 0.25 / 4 = 0.0625. A
      // quarter of that of 100,000 yen is 1,562.5 yen, so 15 units. The bets passed in have
      // probability x odds above 1, which for a probability up to 1 keeps odds - 1 above 0.
      const double share = (bet->probability * odds - 1) / (odds - 1);
      units = static_cast<long long>(std::floor(kKellyShare * share * double(start) / 100.0));
    }
    // A stake that is too large is skipped, not cut down, and a later smaller one may still fit;
    // the order of the bets therefore matters when the bank is short.
    if (units <= 0 || staked + 100 * units > start) continue;
    staked += 100 * units;
    bank.tickets += units;
    // The payout is per 100 yen, hence per unit.
    paidBack += units * bet->payout;
  }
  // The peak is taken before today's bank is added, and starts from the opening bank so that a
  // loss on the first day counts.
  long long peak = Bankroll::kStart;
  for (long long b : bank.bankByDay) peak = std::max(peak, b);
  bank.finalBank = start - staked + paidBack;
  bank.bankByDay.push_back(bank.finalBank);
  bank.days.emplace_back(code);
  // The largest fall is chosen in yen and the share goes with it: from a peak of 120,000 down to
  // 90,000 is 30,000 and 0.25. A smaller fall with a larger share does not replace it.
  if (peak - bank.finalBank > bank.largestDrawdown) {
    bank.largestDrawdown = peak - bank.finalBank;
    bank.largestDrawdownShare = static_cast<double>(bank.largestDrawdown) / double(peak);
  }
}

}  // namespace

// These keys are for outputs read by scripts; the labels below are worded separately.
std::string_view returnBetKey(ReturnBet bet) {
  switch (bet) {
    case ReturnBet::kTopWin:
      return "top_win";
    case ReturnBet::kTopPlace:
      return "top_place";
    case ReturnBet::kQuinellaSix:
      return "quinella_six";
    case ReturnBet::kFavouriteWin:
      return "favourite_win";
    case ReturnBet::kValueWin:
      return "value_win";
    case ReturnBet::kModelTopWin:
      return "model_top_win";
    case ReturnBet::kModelTopPlace:
      return "model_top_place";
    case ReturnBet::kBlendValueWin:
      return "blend_value_win";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

std::string_view returnBetLabel(ReturnBet bet) {
  switch (bet) {
    case ReturnBet::kTopWin:
      return "top pick win";
    case ReturnBet::kTopPlace:
      return "top pick place";
    case ReturnBet::kQuinellaSix:
      return "six quinellas";
    case ReturnBet::kFavouriteWin:
      return "favourite win";
    case ReturnBet::kValueWin:
      return "value bets win";
    case ReturnBet::kModelTopWin:
      return "model top win";
    case ReturnBet::kModelTopPlace:
      return "model top place";
    case ReturnBet::kBlendValueWin:
      return "blend value win";
  }
  return "";
}

// The lower bound belongs to the band: 499 yen is band 0, 500 yen band 1, 5000 yen band 4.
int oddsBand(long long yen) {
  if (yen < 500) return 0;
  if (yen < 1000) return 1;
  if (yen < 2000) return 2;
  if (yen < 5000) return 3;
  return 4;
}

std::string_view oddsBandKey(int band) {
  // The order must follow the numbers oddsBand returns.
  constexpr std::string_view kKeys[kOddsBands] = {"under 5", "5-10", "10-20", "20-50",
                                                  "50 and over"};
  return band >= 0 && band < kOddsBands ? kKeys[band] : "";
}

ReturnsSource returnsSourceOf(int daysWithPayouts, int daysWithSamplePayouts) {
  // This test has to come first: with no days both counts are 0 and the next line would answer
  // kSample.
  if (daysWithPayouts == 0) return ReturnsSource::kNone;
  if (daysWithSamplePayouts == daysWithPayouts) return ReturnsSource::kSample;
  return daysWithSamplePayouts == 0 ? ReturnsSource::kDelivered : ReturnsSource::kMixed;
}

ReturnsSource Returns::source() const {
  return returnsSourceOf(daysWithPayouts, daysWithSamplePayouts);
}

std::string_view returnsSourceKey(ReturnsSource source) {
  switch (source) {
    case ReturnsSource::kNone:
      return "";
    case ReturnsSource::kSample:
      return "sample";
    case ReturnsSource::kDelivered:
      return "delivered";
    case ReturnsSource::kMixed:
      return "mixed";
  }
  return "";
}

std::string payoutsWords(int daysWithPayouts, int daysWithSamplePayouts) {
  switch (returnsSourceOf(daysWithPayouts, daysWithSamplePayouts)) {
    case ReturnsSource::kNone:
      return "";
    case ReturnsSource::kSample:
      return "the sample's payouts (its own market, written by the sample generator, not a race "
             "day's)";
    case ReturnsSource::kMixed:
      return "mixed payouts (" + std::to_string(daysWithSamplePayouts) + " of " +
             std::to_string(daysWithPayouts) +
             " day(s) the sample's own market, the others delivered)";
    case ReturnsSource::kDelivered:
      return "delivered payouts";
  }
  return "";
}

double ReturnTally::returnRate() const {
  // Three tickets paying 240 yen in all return 240 / 300 = 0.8; refunded tickets are in neither
  // figure.
  return tickets == 0 ? 0 : static_cast<double>(payout) / static_cast<double>(stake());
}
double ReturnTally::hitRate() const { return races == 0 ? 0 : static_cast<double>(hits) / races; }

RaceReturns raceReturns(const RaceEvaluation& race, const std::vector<const PayoutRow*>& rows,
                        const RaceProbabilities* probabilities,
                        const std::vector<const OddsRow*>* early) {
  RaceReturns r;
  r.meetingCode = race.meetingCode;
  r.raceNumber = race.raceNumber;
  r.hasPFile = probabilities != nullptr;
  // The status is still kNotJudged here, its default, and no bet has been entered.
  if (race.outcome != RaceOutcome::kEvaluated) return r;
  if (rows.empty()) {
    r.status = PayoutStatus::kRaceNotInFile;
    return r;
  }
  r.status = PayoutStatus::kPaid;

  // A horse did not run when its odds are 0 or the results give the
  // sheet's runner of that number no finishing position.
  auto ran = [&](int horse) {
    const PayoutRow* odds = oddsOf(rows, horse);
    if (odds != nullptr && odds->yen == 0) return false;
    for (const RunnerResult& runner : race.ranking)
      if (horseValue(runner.horseNumber) == horse) return runner.finish > 0;
    // A horse the ranking does not list, and whose odds are not 0, counts as having run: its
    // ticket stays a stake.
    return true;
  };
  // Enters one ticket. A first horse of 0 means there is nothing to bet on; a second of 0 means a
  // bet on a single horse. One non-runner refunds the whole pair.
  auto bet = [&](ReturnBet which, BetType type, int first, int second = 0) {
    BetOutcome& o = r.bets[static_cast<std::size_t>(which)];
    if (first == 0) return;
    if (!ran(first) || (second != 0 && !ran(second))) {
      ++o.refunded;
      return;
    }
    ++o.tickets;
    o.payout += paid(rows, type, first, second);
  };

  const int top = horseValue(race.topPick);
  bet(ReturnBet::kTopWin, BetType::kWin, top);
  bet(ReturnBet::kTopPlace, BetType::kPlace, top);

  const RaceLinePicks picks = readRaceLine(race.bettingLine, race.fieldSize);
  // Finds the sheet's runner a cell of the race line shows; 0 when none matches.
  auto horseShown = [&](std::string_view shown) {
    for (const RunnerResult& runner : race.ranking)
      if (showsHorseNumber(shown, runner.horseNumber)) return horseValue(runner.horseNumber);
    return 0;
  };
  for (const auto& [first, second] : picks.cells) {
    const int a = horseShown(first);
    const int b = horseShown(second);
    // Cells without a known runner, or pairing a horse with itself, make no ticket, so a race can
    // have fewer than six.
    if (a != 0 && b != 0 && a != b) bet(ReturnBet::kQuinellaSix, BetType::kQuinella, a, b);
  }

  // The favourite: popularity 1 among the odds rows; without popularities
  // the shortest odds; ties by the smaller horse number.
  const PayoutRow* favourite = nullptr;
  for (const PayoutRow* row : rows) {
    // Odds of 0 mark a horse that did not run. If no other odds rows exist, hasOdds stays false
    // and there is no favourite bet.
    if (row->bet != BetType::kOdds || row->yen == 0) continue;
    r.hasOdds = true;
    auto key = [](const PayoutRow* x) {
      // An unknown popularity sorts as 1000, behind the known ones. With none known, 240 yen on
      // horse 5 comes before 310 yen on horse 2.
      return std::tuple(x->popularity == 0 ? 1000 : x->popularity, x->yen, x->first);
    };
    if (favourite == nullptr || key(row) < key(favourite)) favourite = row;
  }
  if (favourite != nullptr) {
    r.favourite = favourite->first;
    bet(ReturnBet::kFavouriteWin, BetType::kWin, favourite->first);
  }

  // Value bets: probability x final odds (the yen of 100 / 100) above 1.
  if (probabilities != nullptr) {
    for (const RunnerProbability& runner : *probabilities) {
      const PayoutRow* odds = oddsOf(rows, runner.horse);
      if (odds == nullptr || odds->yen == 0) continue;
      // Probability 0.25 at 450 yen gives 1.125, a bet; exactly 1 is none.
      if (runner.probability * static_cast<double>(odds->yen) / 100.0 > 1.0)
        bet(ReturnBet::kValueWin, BetType::kWin, runner.horse);
    }
    // The blend's value bets: its probability x the odds before the start
    // above 1, paid at the final payouts.
    for (const RunnerProbability& runner :
         early != nullptr ? *probabilities : RaceProbabilities{}) {
      // Negative is the mark dayReturns sets for a runner without a blend probability. Without
      // early odds the loop runs over an empty list.
      if (runner.blend < 0) continue;
      auto odds = std::find_if(early->begin(), early->end(),
                               [&](const OddsRow* row) { return row->horse == runner.horse; });
      if (odds == early->end() || (*odds)->yen == 0) continue;
      if (runner.blend * static_cast<double>((*odds)->yen) <= 100.0) continue;
      // This must be a copy: bet() changes the same outcome, and the difference to `after` is this
      // one ticket's share. At early odds of 2400 yen it goes to band 3, whatever the final odds
      // are.
      const BetOutcome before = r.of(ReturnBet::kBlendValueWin);
      bet(ReturnBet::kBlendValueWin, BetType::kWin, runner.horse);
      const BetOutcome& after = r.of(ReturnBet::kBlendValueWin);
      BetOutcome& band = r.blendBands[static_cast<std::size_t>(oddsBand((*odds)->yen))];
      band.tickets += after.tickets - before.tickets;
      band.payout += after.payout - before.payout;
      band.refunded += after.refunded - before.refunded;
      // Refunded bets are kept in the list with their mark; betDay passes over them.
      r.valueBets.push_back({runner.blend, (*odds)->yen, after.payout - before.payout,
                             after.refunded > before.refunded});
    }
    // The model's top pick: its rank 1, as the P file gives it.
    for (const RunnerProbability& runner : *probabilities) {
      if (runner.modelRank != 1) continue;
      bet(ReturnBet::kModelTopWin, BetType::kWin, runner.horse);
      bet(ReturnBet::kModelTopPlace, BetType::kPlace, runner.horse);
      // One model pick a race, even if several runners carry rank 1.
      break;
    }
  }
  return r;
}

DayReturns dayReturns(const Drive& drive, const SheetEvaluation& sheet, const DayResults& results,
                      const PayoutDirectory* payouts, const DayFileDirectory* odds) {
  DayReturns day;
  day.meetingCode = sheet.meetingCode;
  day.payouts = payouts != nullptr ? payouts->read(sheet.meetingCode, &results)
                                   : readDayPayouts(drive, sheet.meetingCode, &results);

  std::map<std::string, RaceProbabilities> probabilities;
  // A day without a P file is no error: hasPFile stays false and pFileError empty.
  if (std::optional<std::string> text = drive.readFile(probabilitiesPath(sheet.meetingCode))) {
    std::string error;
    auto rows = parseProbabilityFile(*text, &error, sheet.meetingCode);
    // A file that parses can still belong to another ranking of the sheet; its probabilities would
    // then be set against the wrong runners, so none are used.
    if (rows && !probabilitiesMatchSheet(*rows, sheet)) {
      day.pFileError = "stale, its runners are not the sheet's";
    } else if (rows) {
      day.hasPFile = true;
      for (const ProbabilityRow& row : *rows)
        probabilities[row.race].push_back({horseValue(row.horseNumber), row.probability,
                                           row.modelRank, row.blendProbability.value_or(-1)});
    } else {
      day.pFileError = error;
    }
  }

  DayOdds dayOdds;
  // The early odds serve the blend's bets alone, which also need the P file, so without one they
  // are not read.
  if (day.hasPFile) {
    // Declared outside the expression below because `directory` may refer to the listing held in
    // it.
    std::optional<DayFileDirectory> listed;
    const DayFileDirectory& directory =
        odds != nullptr ? *odds : listed.emplace(drive, kOddsDirectory);
    dayOdds = readDayOdds(directory, sheet.meetingCode, &results);
    day.hasOdds = dayOdds.found;
  }

  static const std::vector<const PayoutRow*> kNone;
  for (const RaceEvaluation& race : sheet.races) {
    auto p = probabilities.find(race.raceNumber);
    const RaceProbabilities* chances = p == probabilities.end() ? nullptr : &p->second;
    const std::vector<const OddsRow*> early = dayOdds.ofRace(race.raceNumber);
    // Null, not an empty list, tells raceReturns that the race has no early odds. The pointer is
    // good for this pass of the loop only.
    const std::vector<const OddsRow*>* before = early.empty() ? nullptr : &early;
    if (!day.payouts.found) {
      // With no rows a judged race comes back as kRaceNotInFile, which is then replaced by the
      // reason that holds for the whole day; an unjudged race keeps its status.
      RaceReturns r = raceReturns(race, kNone, chances, before);
      if (r.status != PayoutStatus::kNotJudged)
        r.status = day.payouts.notRead.empty() ? PayoutStatus::kNoFile : PayoutStatus::kFileNotRead;
      day.races.push_back(std::move(r));
      continue;
    }
    day.races.push_back(raceReturns(race, day.payouts.ofRace(race.raceNumber), chances, before));
    day.races.back().source = day.payouts.source;
  }
  return day;
}

Returns aggregateReturns(const std::vector<SheetEvaluation>& sheets,
                         const std::vector<DayReturns>& days, int samples, TaskPool* pool) {
  Returns out;
  out.bootstrapSamples = samples;
  Collected all;
  all.group.key = "all";
  all.group.label = "all";
  std::map<std::string, Collected> months, courses, classes, sizes;
  // Sheets and days are matched by position, as are their races below; days[d] must have been made
  // from sheets[d]. What one side has beyond the other is left out.
  for (std::size_t d = 0; d < days.size() && d < sheets.size(); ++d) {
    const DayReturns& day = days[d];
    out.daysWithPayouts += day.payouts.found;
    out.daysWithSamplePayouts += day.payouts.found && day.payouts.source == PayoutSource::kSample;
    out.daysWithPFile += day.hasPFile;
    out.daysWithOdds += day.hasOdds;
    out.badLines += day.payouts.badLines;
    std::vector<const ValueBet*> dayBets;
    for (std::size_t i = 0; i < day.races.size() && i < sheets[d].races.size(); ++i) {
      const RaceReturns& r = day.races[i];
      const RaceEvaluation& race = sheets[d].races[i];
      if (r.status == PayoutStatus::kNotJudged) continue;
      // Counted apart, so that a lacking file does not look like lost tickets.
      if (r.status != PayoutStatus::kPaid) {
        ++out.racesWithoutPayouts;
        continue;
      }
      addRace(all, r);
      for (int b = 0; b < kOddsBands; ++b) {
        const BetOutcome& o = r.blendBands[static_cast<std::size_t>(b)];
        ReturnTally& t = out.blendValueByOdds[static_cast<std::size_t>(b)];
        t.tickets += o.tickets;
        t.payout += o.payout;
        t.refunded += o.refunded;
        if (o.tickets > 0) {
          ++t.races;
          t.hits += o.payout > 0;
        }
      }
      // Sheet order is kept, and betDay stakes in that order.
      for (const ValueBet& bet : r.valueBets) dayBets.push_back(&bet);
      const std::string month = monthKey(race.meetingCode);
      addTo(months, {month, month, month}, r);
      addTo(courses, courseGroup(race), r);
      addTo(classes, classGroup(race), r);
      addTo(sizes, fieldSizeGroup(race), r);
    }
    // Days without value bets leave no entry in either bankroll. Both get the same bets, each with
    // its own bank.
    if (!dayBets.empty()) {
      betDay(out.flat, day.meetingCode, dayBets, false);
      betDay(out.quarterKelly, day.meetingCode, dayBets, true);
    }
  }
  // Each group is drawn from a seed of its races: on a pool with threads the
  // four groupings are drawn beside the whole, with the same numbers.
  std::optional<TaskPool> none;
  // The pool without threads lives in `none`, declared before the tasks so that it outlasts them.
  if (pool == nullptr) pool = &none.emplace(0);
  using Groups = AwaitedTask<std::vector<ReturnGroup>>;
  // Each task works on a map of its own and just reads the shared races, so the four need no lock.
  // The maps must not be touched until the results are taken.
  Groups byMonth(pool->run([&] { return finish(months, samples); }));
  Groups byCourse(pool->run([&] { return finish(courses, samples); }));
  Groups byClass(pool->run([&] { return finish(classes, samples); }));
  Groups byFieldSize(pool->run([&] { return finish(sizes, samples); }));
  bootstrap(all, samples, pool);
  // Copied after the bootstrap, which writes the intervals into the group.
  out.all = all.group;
  out.byMonth = byMonth.take();
  out.byCourse = byCourse.take();
  out.byClass = byClass.take();
  out.byFieldSize = byFieldSize.take();
  return out;
}

}  // namespace tavi
