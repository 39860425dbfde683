// The market of the sample world: what the public bets on each race and
// what the bets pay. The public reads each runner's form as the horse file
// of the day carries it (its past races' times against their standard
// times, where it finished, the class it ran at; for a horse without a race,
// its training), the weight it carries today and its jockey, adds an error
// of its own, and turns that view into win shares that are flatter than its
// knowledge warrants, so that longshots are overbet (the favourite-longshot
// bias).
// The pools pay back all but the takeout: 20 % of win and place, 22.5 % of
// bracket quinella and quinella; payouts are rounded down to 10 yen and are
// never below 100 yen. README.md has the model and its figures.
#pragma once

#include <string>
#include <vector>

#include "payouts/payouts_file.h"
#include "sample/model.h"
#include "sample/random.h"

namespace tavi::sample {

/// How the public weighs a runner's past races: the most recent 1, each
/// earlier one this much of the one after it.
constexpr double kRecencyWeight = 0.7;
/// A past race is read half from its time against the standard time, half
/// from how far the horse finished behind the winner (the winner taken to
/// have run the standard time, a winner's lead counting for it).
constexpr double kTimeShare = 0.5;
/// The share of its form in the public's reading of a horse that has
/// raced; the rest is its training.
constexpr double kFormShare = 0.5;
/// The error of a runner's training reading, tenths per 1000 m, on what it
/// is worth.
constexpr double kWorkoutError = 2.5;
/// The public's own error on every view (its opinions, the paddock, the
/// tips), tenths per 1000 m.
constexpr double kPublicNoise = 1.0;
/// How far the public takes its views to be off, tenths per 1000 m.
constexpr double kPublicError = 2.25;
/// The least share of the spread of its views that the public takes for
/// the runners' own (the rest for its error).
constexpr double kLeastOwnSpread = 0.1;
/// How much surer the public is of its views than its error warrants (1:
/// as sure as it should be).
constexpr double kPublicSureness = 0.85;
/// The races the public runs in its mind to find each runner's chance.
constexpr int kPublicRaces = 256;
/// The share of the money bet evenly on every runner of a field.
constexpr double kEvenShare = 0.05;
constexpr double kWinTakeout = 0.20;
constexpr double kPlaceTakeout = 0.20;
constexpr double kQuinellaTakeout = 0.225;

/// One runner as the market sees it.
struct MarketRunner {
  int horseNumber = 0;
  int bracket = 0;
  double readTenths = 0;  // the public's reading over the distance, lower is faster
  int position = 0;       // finishing position, 1 the winner
};

/// A runner's form on today's class, tenths per 1000 m against its standard
/// time: each past race (most recent first, weighted by kRecencyWeight) read
/// kTimeShare from its time against par and the rest from its distance
/// behind the winner, moved
/// from the class it was run at to today's (`todayAdjustment`).
/// REQUIRES: `past` not empty.
double formFigure(const std::vector<PastReading>& past, double todayAdjustment);

/// The public's win shares of a field (adding up to 1): its view of each
/// runner is readTenths plus its own error (kPublicNoise per 1000 m); its
/// chance of each is how often the runner wins kPublicRaces races run from
/// those views, drawn towards the field's mean by what the public knows of
/// its error; kEvenShare of the money goes evenly on every runner. Every
/// draw comes from `random`, in runner order.
std::vector<double> publicWinShares(const std::vector<MarketRunner>& runners, int distance,
                                    Random& random);

/// The payouts of a race from the public's win shares, as rows of the
/// day's payouts file: the winner's win bet, the place bets of the first
/// three (two in a field of 5 to 7, none below), the bracket quinella of the
/// first two (fields of 9 and more), their quinella, and every runner's odds
/// and popularity.
std::vector<PayoutRow> racePayouts(const std::string& race,
                                   const std::vector<MarketRunner>& runners,
                                   const std::vector<double>& winShares);

}  // namespace tavi::sample
