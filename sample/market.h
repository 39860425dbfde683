// The market of the sample world: what the public bets on each race and
// what the bets pay. The public sees each runner as what is known before the
// race (the horse's ability against the class, its form, its aptitude for
// the surface and distance, the weight it carries) with an error of its own,
// and turns that view into win shares that are flatter than its knowledge
// warrants, so that longshots are overbet (the favourite-longshot bias).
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

/// The public's error, in tenths per 1000 m, on what a runner is known to
/// be worth before the race.
constexpr double kPublicError = 2.5;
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
  double knownTenths = 0;  // the time known before the race, lower is faster
  int position = 0;        // finishing position, 1 the winner
};

/// The public's win shares of a field (adding up to 1): its view of each
/// runner is knownTenths plus its error (kPublicError per 1000 m); its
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
