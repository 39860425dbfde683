/*
 * Turns evaluated sheets into totals and grouped figures. aggregate walks the sheets once, counts
 * every race's outcome and passes the evaluated ones to Tally::add, for the overall tally and,
 * through addTo, for one group in each of five divisions. Tallies hold plain sums; rates are
 * worked out only when asked for, so races can be added in any order.
 */
#include "evaluation/tally.h"

#include <map>

#include "common/class_words.h"
#include "common/sjis.h"
#include "sheet/sheet_texts.h"

namespace tavi {

namespace {

// `count` is a double, so 1 of 4 gives 0.25 and not 0.
double rate(double count, int races) { return races == 0 ? 0 : count / races; }

// Adds `race` to the group `key` of `groups`, keeping the groups in the
// order of their sort keys.
void addTo(std::map<std::string, TallyGroup>& groups, const std::string& sortKey,
           const std::string& key, const Text& label, const RaceEvaluation& race) {
  // The first race of a group creates it here, so no group is ever empty. Key and label are
  // written again each time, with the same values for the same sort key.
  TallyGroup& group = groups[sortKey];
  group.key = key;
  group.label = label;
  group.tally.add(race);
}

std::vector<TallyGroup> inOrder(const std::map<std::string, TallyGroup>& groups) {
  std::vector<TallyGroup> out;
  for (const auto& [sortKey, group] : groups) out.push_back(group);
  return out;
}

}  // namespace

void Tally::add(const RaceEvaluation& race) {
  // Keeps the divisor in step with the sums: a race without a winner has winnerRank 0 and would
  // pull the mean down.
  if (race.outcome != RaceOutcome::kEvaluated) return;
  ++races;
  topWins += race.topPickFinish == 1;
  // The lower bound keeps out 0, which means no known finish.
  topInFirstThree += race.topPickFinish >= 1 && race.topPickFinish <= 3;
  pairHits += race.pairHit;
  winnerRankSum += race.winnerRank;
  randomSum.win += race.random.win;
  randomSum.firstThree += race.random.firstThree;
  randomSum.pair += race.random.pair;
  randomSum.winnerRank += race.random.winnerRank;
}

double Tally::topWinRate() const { return rate(topWins, races); }
double Tally::topInFirstThreeRate() const { return rate(topInFirstThree, races); }
double Tally::pairHitRate() const { return rate(pairHits, races); }
double Tally::meanWinnerRank() const { return rate(winnerRankSum, races); }

// The mean of the per-race rates: single winners in fields of 10 and 5 give (0.1 + 0.2) / 2 =
// 0.15.
RandomRates Tally::random() const {
  return {rate(randomSum.win, races), rate(randomSum.firstThree, races),
          rate(randomSum.pair, races), rate(randomSum.winnerRank, races)};
}

std::string fieldSizeKey(int fieldSize) {
  if (fieldSize <= 8) return "1-8";
  if (fieldSize <= 12) return "9-12";
  return "13-18";
}

std::string marginKey(real margin) {
  if (margin < 5) return "0-4";
  if (margin < 10) return "5-9";
  return "10+";
}

Aggregates aggregate(const std::vector<SheetEvaluation>& sheets) {
  Aggregates a;
  std::map<std::string, TallyGroup> surfaces, courses, classes, sizes, margins;
  for (const SheetEvaluation& sheet : sheets) {
    ++a.sheets;
    a.sheetsWithResults += sheet.day == DayStatus::kResults;
    a.sheetsWithoutArchive += sheet.day == DayStatus::kNoArchive;
    a.sheetsWithoutResultsFile += sheet.day == DayStatus::kNoResultsFile;
    a.unmatchedRecords += static_cast<int>(sheet.unmatched.size());
    for (const RaceEvaluation& race : sheet.races) {
      ++a.races;
      a.noResult += race.outcome == RaceOutcome::kNoResult;
      a.noWinner += race.outcome == RaceOutcome::kNoWinner;
      a.unranked += race.outcome == RaceOutcome::kUnranked;
      // From here on each race joins one group per division, so the races of a division's groups
      // add up to a.all.races.
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      a.all.add(race);
      switch (race.surface) {
        case RaceSurface::kTurf:
          addTo(surfaces, "1", "turf", sj("芝"), race);
          break;
        case RaceSurface::kDirt:
          addTo(surfaces, "2", "dirt", sj("ダート"), race);
          break;
        case RaceSurface::kUnknown:
          addTo(surfaces, "3", "unknown", "?", race);
          break;
      }
      Text courseName = courseNameText(race.courseCode);
      while (!courseName.empty() && courseName.back() == ' ') courseName.pop_back();
      addTo(courses, race.courseCode, race.courseCode,
            courseName.empty() ? race.courseCode : courseName, race);
      // Blanks become "none" only in the key; the sort key stays two spaces, which puts this group
      // ahead of codes such as A4.
      const std::string classKey = race.classCode == "  " ? "none" : race.classCode;
      addTo(classes, race.classCode, classKey,
            race.classCode == "  " ? "-" : sj(classCodeAndWords(race.classCode)), race);
      const std::string size = fieldSizeKey(race.fieldSize);
      // Sorted as text, "13-18" would come before "9-12", hence the separate sort keys. The
      // margins need them too, since "10+" sorts before "5-9".
      addTo(sizes, size == "1-8" ? "1" : size == "9-12" ? "2" : "3", size, size, race);
      const std::string margin = marginKey(race.margin);
      addTo(margins, margin == "0-4" ? "1" : margin == "5-9" ? "2" : "3", margin, margin, race);
    }
  }
  a.bySurface = inOrder(surfaces);
  a.byCourse = inOrder(courses);
  a.byClass = inOrder(classes);
  a.byFieldSize = inOrder(sizes);
  a.byMargin = inOrder(margins);
  return a;
}

}  // namespace tavi
