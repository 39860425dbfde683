// The market of the sample world: what the public bets on each race and
// what the bets pay. The public reads each runner as a good handicapper
// does: its past races' times against their standard times with the going
// of their days and the weight carried, how far it finished behind the
// winner, the classes it ran at and its aptitude then and today, and beside
// the form its own information of the runner's training and the paddock,
// which reads the runner as it is today with an error. It weighs the two by
// how far it knows each to be off, draws its views towards the field's mean
// by what it knows of its errors, and works out each runner's chance of
// winning from them and the race's own noise. Its money follows those
// chances, flattened (the favourite-longshot bias: longshots are overbet).
// The pools pay back all but the takeout of the race's date
// (payouts/takeout.h). README.md has the model and its figures.
#pragma once

#include <string>
#include <vector>

#include "payouts/payouts_file.h"
#include "sample/model.h"

namespace tavi::sample {

/// How the public weighs a runner's past races: the most recent 1, each
/// earlier one this much of the one after it.
constexpr double kRecencyWeight = 0.7;
/// A past race is read half from its time against the standard time, half
/// from how far the horse finished behind the winner (the winner taken to
/// have run the standard time, a winner's lead counting for it).
constexpr double kTimeShare = 0.5;
/// The error of the public's training and paddock reading of a runner's
/// ability and form today, tenths per 1000 m.
constexpr double kTrainingError = 2.7;
/// How far the public takes one past race's reading to be off the horse's
/// ability and form then (the race's noise, and the winner's in the
/// margin), and how far the horse has changed since, tenths per 1000 m.
constexpr double kReadingError = 2.8;
constexpr double kFormDrift = 0.8;
/// The market's bias (the favourite-longshot bias): the money on a runner
/// follows its chance to this power (a little over 1, as the public's
/// chances are a little flat in uneven fields), and a share of every pool
/// is bet evenly on its runners, so that the longshots are overbet.
constexpr double kMarketBias = 1.02;
constexpr double kEvenShare = 0.02;

/// The takeouts of the pools a race sells, as the race's date has them.
struct Takeouts {
  double win = 0.20;
  double place = 0.20;
  double bracketQuinella = 0.25;
  double quinella = 0.25;
};

/// One runner as the market sees it.
struct MarketRunner {
  int horseNumber = 0;
  int bracket = 0;
  double viewPerKm = 0;     // the public's reading of its ability and form, tenths per 1000 m
  double viewError = 0;     // how far it takes that reading to be off (its sd)
  double certainPerKm = 0;  // what the public knows for sure: aptitude, weight
  int position = 0;         // finishing position, 1 the winner
};

/// A runner's form on today's race, tenths per 1000 m against its standard
/// time: each past race (most recent first, weighted by kRecencyWeight)
/// read kTimeShare from its time against par with its going and the rest
/// from its distance behind the winner, less its aptitude then, moved from
/// the class it was run at to today's (`todayAdjustment`) and by what the
/// horse has matured since, with today's aptitude (`todayAptitude`).
/// REQUIRES: `past` not empty.
double formFigure(const std::vector<PastReading>& past, double todayAdjustment,
                  double todayAptitude = 0);

/// The public's view of a runner's ability and form: its training reading
/// alone, or with the form figure of its `readings` past races, the two
/// weighed by their errors; `viewError` says how far the result is off.
MarketRunner publicView(double trainingPerKm, const double* formPerKm, int readings);

/// The public's chance of each runner to win (adding up to 1): each view
/// drawn towards the field's mean by the share of the field's spread that
/// is the runners' own, what it knows for sure added (certainPerKm), the
/// race run from those with the public's remaining uncertainty and the
/// race's noise (kNoiseSpread), each runner's chance the probability that it
/// is the fastest.
std::vector<double> publicWinChances(const std::vector<MarketRunner>& runners);

/// The shares of the win pool on each runner: its chance to kMarketBias,
/// renormalised, less kEvenShare, which goes evenly on every runner.
std::vector<double> marketWinShares(const std::vector<double>& chances);

/// The payouts of a race from the market's win shares, as rows of the
/// day's payouts file: the winner's win bet, the place bets of the first
/// three (two in a field of 5 to 7, none below), the bracket quinella of the
/// first two (fields of 9 and more), their quinella, and every runner's odds
/// and popularity.
std::vector<PayoutRow> racePayouts(const std::string& race,
                                   const std::vector<MarketRunner>& runners,
                                   const std::vector<double>& winShares, const Takeouts& takeouts);

}  // namespace tavi::sample
