// How a drive's market behaves, from its payouts files (the odds and
// popularity of every runner and the winner's win row) and, where a day
// has one, its P file: the figures the sample's market is built to and
// that the racing association's public shows (sample/README.md has the
// table). Only races with odds rows and one win row count; the P file's
// log-loss is over the races that have both.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/drive.h"

namespace tavi {

/// The popularities told apart: 1 to 10, then every runner beyond.
inline constexpr int kPopularityGroups = 11;

struct PopularityFigures {
  long long runners = 0;
  long long wins = 0;
  long long payout = 0;  // of 100 yen on each runner to win
  double winRate() const { return runners == 0 ? 0 : double(wins) / double(runners); }
  double returnRate() const {
    return runners == 0 ? 0 : double(payout) / (100.0 * double(runners));
  }
};

struct MarketFigures {
  int days = 0;
  long long races = 0;
  long long runners = 0;
  std::array<PopularityFigures, kPopularityGroups> byPopularity;  // [0] the favourite
  PopularityFigures tenthOn;                                      // popularity 10 and beyond
  PopularityFigures all;
  long long favouritePlaceRaces = 0;  // races with place rows
  long long favouritePlacePayout = 0;
  double calibrationExponent = 0;  // b of q^b renormalised, by maximum likelihood
  long long mostSharedOdds = 0;    // runners of the odds value most runners have
  long long mostSharedOddsYen = 0;
  long long comparedRaces = 0;  // races with a P file's race as well
  double publicLogLoss = 0;     // over the compared races, 1/odds renormalised
  double modelLogLoss = 0;      // the P files' on the same races
};

/// The figures of every payouts file of the drive (and the P files beside them).
MarketFigures marketFigures(const Drive& drive);
/// The figures of the payouts files of several drives together.
MarketFigures marketFigures(const std::vector<const Drive*>& drives);

/// The figures beside the association's, as a table for people.
std::string marketFiguresTable(const MarketFigures& figures);

}  // namespace tavi
