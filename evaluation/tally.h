// The figures of an evaluation: for a set of evaluated races, how often the
// top pick won, came in the first three and the pair of the first two home
// was one of the six combinations, and the winner's mean rank, each beside
// what random picks would have given for the same races.
#pragma once

#include <string>
#include <vector>

#include "common/numbers.h"
#include "evaluation/sheet_evaluation.h"

namespace tavi {

struct Tally {
  int races = 0;
  int topWins = 0;
  int topInFirstThree = 0;
  int pairHits = 0;
  double winnerRankSum = 0;
  RandomRates randomSum;  // the per-race random rates, added up

  /// Adds a race with the outcome kEvaluated; other races are not figures.
  void add(const RaceEvaluation& race);

  // Rates of the races added (0 without races), and their random rates.
  double topWinRate() const;
  double topInFirstThreeRate() const;
  double pairHitRate() const;
  double meanWinnerRank() const;
  RandomRates random() const;
};

/// One group of races (a surface, a course, ...): `key` is stable ASCII for
/// scripts ("turf", "05", "A4", "9-12", "5-9"); `label` is for people
/// (Shift-JIS: "芝", "東京").
struct TallyGroup {
  std::string key;
  Text label;
  Tally tally;
};

/// Field-size groups: up to 8, 9 to 12, 13 to 18 runners.
std::string fieldSizeKey(int fieldSize);
/// Margin groups, on the betting calculator's thresholds: below 5, 5 to
/// below 10, 10 and more index points.
std::string marginKey(real margin);

/// The group of a race in one way of grouping, the same in every table of
/// the evaluation (its figures and its returns): `order` sorts the groups
/// of one way, `key` and `label` are those of TallyGroup.
struct RaceGroup {
  std::string order;
  std::string key;
  Text label;
};
RaceGroup surfaceGroup(const RaceEvaluation& race);    // "turf", 芝
RaceGroup courseGroup(const RaceEvaluation& race);     // "05", 東京
RaceGroup classGroup(const RaceEvaluation& race);      // "B3", "B3 未勝利"; "none", "-"
RaceGroup fieldSizeGroup(const RaceEvaluation& race);  // "9-12", in the order of their sizes
RaceGroup marginGroup(const RaceEvaluation& race);     // "5-9", in the order of their margins

struct Aggregates {
  Tally all;
  std::vector<TallyGroup> bySurface;    // turf, dirt (unknown if any)
  std::vector<TallyGroup> byCourse;     // by course code
  std::vector<TallyGroup> byClass;      // by class code ("none" for blanks)
  std::vector<TallyGroup> byFieldSize;  // "1-8", "9-12", "13-18"
  std::vector<TallyGroup> byMargin;     // "0-4", "5-9", "10+"

  int sheets = 0;
  int sheetsWithResults = 0;
  int sheetsWithoutArchive = 0;
  int sheetsWithoutResultsFile = 0;
  int races = 0;  // race blocks of all sheets
  int noResult = 0;
  int noWinner = 0;
  int unranked = 0;
  int unmatchedRecords = 0;
};

/// Every group appears in a fixed order, groups with no race left out.
Aggregates aggregate(const std::vector<SheetEvaluation>& sheets);

}  // namespace tavi
