// What the picks of the judged races would have paid, from the days'
// payouts files (\TAVI\PAYOUT\<code>.CSV): 100 yen on each ticket of
//
//   top_win        the top pick to win
//   top_place      the top pick to place
//   quinella_six   the six combinations of the race line, as quinellas
//   favourite_win  the public's favourite (popularity 1 of the odds rows) to
//                  win: the baseline
//   value_win      where the day has a P file of the model: every runner
//                  whose probability times its final odds is above 1, to win
//   model_top_win, model_top_place
//                  where the day has a P file: the model's top pick (its
//                  model_rank 1) to win and to place
//   blend_value_win
//                  where the day has a P file with the blend's column and
//                  odds before the start (\TAVI\ODDS\<code>.CSV): every
//                  runner whose blend probability times those odds is above
//                  1, to win, paid at the final payouts; also by the band of
//                  those odds, and bet from a bankroll flat and by a quarter
//                  of the Kelly stake
//
// Only races the evaluation judges count, and only those whose day has a
// payouts file with rows of the race: the others are counted and listed,
// never taken as losses. A ticket on a horse that did not run (no
// finishing position in the results, or odds of 0) is refunded: it counts
// as neither stake nor payout.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/bootstrap.h"
#include "common/task_pool.h"
#include "evaluation/sheet_evaluation.h"
#include "odds/odds_file.h"
#include "payouts/payouts_file.h"

namespace tavi {

// In the order of the CSV's columns, which only ever grow at the end.
enum class ReturnBet {
  kTopWin,
  kTopPlace,
  kQuinellaSix,
  kFavouriteWin,
  kValueWin,
  kModelTopWin,
  kModelTopPlace,
  kBlendValueWin
};
constexpr int kReturnBets = 8;
constexpr std::array<ReturnBet, kReturnBets> kAllReturnBets = {
    ReturnBet::kTopWin,        ReturnBet::kTopPlace,     ReturnBet::kQuinellaSix,
    ReturnBet::kFavouriteWin,  ReturnBet::kValueWin,     ReturnBet::kModelTopWin,
    ReturnBet::kModelTopPlace, ReturnBet::kBlendValueWin};
/// The bets in the order the table, the JSON and the page show them: the
/// sheet's top pick, the model's beside it, then the rest.
constexpr std::array<ReturnBet, kReturnBets> kShownReturnBets = {
    ReturnBet::kTopWin,        ReturnBet::kTopPlace,     ReturnBet::kModelTopWin,
    ReturnBet::kModelTopPlace, ReturnBet::kFavouriteWin, ReturnBet::kQuinellaSix,
    ReturnBet::kValueWin,      ReturnBet::kBlendValueWin};
/// True for the bets that only a day with a P file has.
constexpr bool needsPFile(ReturnBet bet) {
  return bet == ReturnBet::kValueWin || bet == ReturnBet::kModelTopWin ||
         bet == ReturnBet::kModelTopPlace || bet == ReturnBet::kBlendValueWin;
}

/// "top_win", "top_place", "quinella_six", "favourite_win", "value_win",
/// "model_top_win", "model_top_place".
std::string_view returnBetKey(ReturnBet bet);
/// "top pick win", ... as the table shows them.
std::string_view returnBetLabel(ReturnBet bet);

/// The tickets of one bet in one race.
struct BetOutcome {
  int tickets = 0;  // 100-yen tickets staked
  long long payout = 0;
  int refunded = 0;  // tickets on a horse that did not run
  long long stake() const { return 100LL * tickets; }
};

/// The bands of the odds before the start of the blend's value bets:
/// under 5, 5 to 10, 10 to 20, 20 to 50, 50 and over (odds = yen / 100).
constexpr int kOddsBands = 5;
/// The band of odds of `yen` (0 to 4).
int oddsBand(long long yen);
/// "under 5", "5-10", "10-20", "20-50", "50 and over".
std::string_view oddsBandKey(int band);

/// A value bet of the blend: what a bankroll needs to stake it.
struct ValueBet {
  double probability = 0;  // the blend's
  long long earlyYen = 0;  // the odds before the start, as yen per 100
  long long payout = 0;    // per 100 yen at the final payouts; 0 for a loser
  bool refunded = false;   // the horse did not run
};

/// Why a judged race has no returns.
enum class PayoutStatus {
  kNotJudged,     // the evaluation does not judge the race: no returns either
  kPaid,          // the day's file has rows of the race
  kNoFile,        // the day has no payouts file
  kFileNotRead,   // the day's payouts file could not be read (too large, unreadable)
  kRaceNotInFile  // the file has no good row of the race
};

struct RaceReturns {
  Text meetingCode;
  Text raceNumber;
  PayoutStatus status = PayoutStatus::kNotJudged;
  bool hasOdds = false;                            // the file gives the race's odds (a favourite)
  bool hasPFile = false;                           // the day's P file has the race
  PayoutSource source = PayoutSource::kDelivered;  // of the day's payouts file (kPaid)
  int favourite = 0;                               // horse number of the favourite; 0 when none
  std::array<BetOutcome, kReturnBets> bets;
  std::array<BetOutcome, kOddsBands> blendBands;  // the blend's value bets by odds band
  std::vector<ValueBet> valueBets;                // the blend's value bets
  const BetOutcome& of(ReturnBet bet) const { return bets[static_cast<std::size_t>(bet)]; }
};

/// One runner of a race of a P file.
struct RunnerProbability {
  int horse = 0;
  double probability = 0;
  int modelRank = 0;  // 1 the model's top pick
  double blend = -1;  // the blend's probability; negative: none
};
/// A P file's probabilities of one race.
using RaceProbabilities = std::vector<RunnerProbability>;

/// The returns of one judged race (RaceOutcome::kEvaluated) from the rows of
/// its day's payouts file (`rows` empty: the file has none of the race) and,
/// when given, the model's probabilities of the race.
/// With `early`, the race's odds before the start, the blend's value bets
/// too.
RaceReturns raceReturns(const RaceEvaluation& race, const std::vector<const PayoutRow*>& rows,
                        const RaceProbabilities* probabilities,
                        const std::vector<const OddsRow*>* early = nullptr);

/// The payouts and P file of one day, and the returns of every race block of
/// its sheet, in sheet order.
struct DayReturns {
  Text meetingCode;
  DayPayouts payouts;
  bool hasPFile = false;
  bool hasOdds = false;    // an odds file before the start was read
  std::string pFileError;  // a P file that could not be read
  std::vector<RaceReturns> races;
};

/// Reads the day's payouts file (checked against `results`) and P file and
/// works out the returns of the sheet's judged races. `payouts` and
/// `odds`, when given, are the payouts directory and \TAVI\ODDS\ as
/// listed for a run of many days.
DayReturns dayReturns(const Drive& drive, const SheetEvaluation& sheet, const DayResults& results,
                      const PayoutDirectory* payouts = nullptr,
                      const DayFileDirectory* odds = nullptr);

/// The sums of one bet over a set of races.
struct ReturnTally {
  int races = 0;  // races in which the bet had a ticket
  int hits = 0;   // of those, races in which it paid
  long long tickets = 0;
  long long payout = 0;
  long long refunded = 0;
  long long stake() const { return 100 * tickets; }
  double returnRate() const;  // payout / stake; 0 without a stake
  double hitRate() const;     // hits / races
  double low = 0, high = 0;   // the 95 % bootstrap interval of the return
};

struct ReturnGroup {
  std::string key;  // stable ASCII for scripts: "1995-05", "05", "A4", "9-12"
  Text label;       // for people (Shift-JIS)
  int races = 0;    // races with payouts
  std::array<ReturnTally, kReturnBets> bets;
  const ReturnTally& of(ReturnBet bet) const { return bets[static_cast<std::size_t>(bet)]; }
};

/// A bankroll betting the blend's value bets day by day: each day's
/// stakes set from the bank at the day's start, paid at its end.
struct Bankroll {
  static constexpr long long kStart = 100'000;
  std::vector<long long> bankByDay;  // at the end of each day with value bets
  std::vector<std::string> days;     // their meeting codes
  long long finalBank = kStart;
  long long tickets = 0;            // 100-yen units staked
  long long largestDrawdown = 0;    // yen below the highest bank before
  double largestDrawdownShare = 0;  // of that highest bank
};

/// Where the payouts of the returns came from, by the days' files.
enum class ReturnsSource { kNone, kSample, kDelivered, kMixed };

struct Returns {
  ReturnGroup all;
  std::vector<ReturnGroup> byMonth, byCourse, byClass, byFieldSize;
  std::array<ReturnTally, kOddsBands> blendValueByOdds;  // without intervals
  Bankroll flat;                                         // 100 yen on every value bet
  Bankroll quarterKelly;  // a quarter of the Kelly stake, rounded down to 100 yen
  int daysWithOdds = 0;
  int racesWithoutPayouts = 0;  // judged races without rows in a payouts file
  int daysWithPayouts = 0;
  int daysWithSamplePayouts = 0;  // of those, days whose file is the sample's
  int daysWithPFile = 0;
  int badLines = 0;
  int bootstrapSamples = 0;
  /// kNone without a day with payouts; kSample when every such day's file
  /// is the sample's, kDelivered when none is, else kMixed.
  ReturnsSource source() const;
};

/// Where the payouts of `daysWithPayouts` days came from when
/// `daysWithSamplePayouts` of them have the sample's files: kNone without a
/// day, kSample when all have, kDelivered when none has, else kMixed.
ReturnsSource returnsSourceOf(int daysWithPayouts, int daysWithSamplePayouts);

/// "sample", "delivered", "mixed"; "" for kNone.
std::string_view returnsSourceKey(ReturnsSource source);

/// How the text outputs name the payouts of `daysWithPayouts` days,
/// `daysWithSamplePayouts` of them the sample's; "" without a day.
std::string payoutsWords(int daysWithPayouts, int daysWithSamplePayouts);

/// The resamples of each bootstrap interval of the returns.
inline constexpr int kBootstrapSamples = Bootstrap::kResamples;

/// Sums the returns of every judged race with payouts, by group, with a
/// bootstrap interval (races drawn with replacement, `samples` times,
/// seeded by the group's races: the same races give the same interval in
/// every group) for each return; on the threads of `pool` (null: the
/// caller's alone), with the same figures on any number.
Returns aggregateReturns(const std::vector<SheetEvaluation>& sheets,
                         const std::vector<DayReturns>& days, int samples = kBootstrapSamples,
                         TaskPool* pool = nullptr);

}  // namespace tavi
