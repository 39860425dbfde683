/*
 * Sums evaluated races into hit rates and breaks the same sums down by surface, course, class,
 * field size and margin. aggregate passes each evaluated race to the overall tally and, through
 * the group functions, to one group of each breakdown. A group function gives a sort text, a key
 * and a label; addTo files the race in a map under the sort text, and inOrder copies the map out
 * in that order. Tally keeps plain sums and divides by the race count only when a rate is asked
 * for.
 */
#include "evaluation/tally.h"

#include <map>

#include "common/class_words.h"
#include "common/sjis.h"
#include "sheet/sheet_texts.h"

namespace tavi {

namespace {

// With no races the rate is 0, which avoids dividing by zero.
double rate(double count, int races) { return races == 0 ? 0 : count / races; }

// Adds `race` to its group of `groups`, keeping the groups in their order.
void addTo(std::map<std::string, TallyGroup>& groups, const RaceGroup& of,
           const RaceEvaluation& race) {
  // The first race of a group creates it. Only `order` separates groups, so races with equal
  // `order` must also have equal key and label, as later races overwrite both.
  TallyGroup& group = groups[of.order];
  group.key = of.key;
  group.label = of.label;
  group.tally.add(race);
}

// The field sizes up to 8, 9 to 12 and 13 to 18 runners, and the margins
// below 5, 5 to below 10 and 10 and more points, in their order.
constexpr const char* kFieldSizeKeys[] = {"1-8", "9-12", "13-18"};
// Each array is indexed by the band function for it below, so limits and texts must change
// together.
constexpr const char* kMarginKeys[] = {"0-4", "5-9", "10+"};
int fieldSizeBand(int fieldSize) { return fieldSize <= 8 ? 0 : fieldSize <= 12 ? 1 : 2; }
// Works on the unrounded margin: 4.5 falls in "0-4" and 9.5 in "5-9".
int marginBand(real margin) { return margin < 5 ? 0 : margin < 10 ? 1 : 2; }

std::vector<TallyGroup> inOrder(const std::map<std::string, TallyGroup>& groups) {
  std::vector<TallyGroup> out;
  for (const auto& [sortKey, group] : groups) out.push_back(group);
  return out;
}

}  // namespace

// Other outcomes are dropped here too, so `races` is the right divisor for all the sums.
void Tally::add(const RaceEvaluation& race) {
  if (race.outcome != RaceOutcome::kEvaluated) return;
  ++races;
  topWins += race.topPickFinish == 1;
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

// Averages the chances of the single races, so the result compares directly with the hit rates:
// fields of 10 and 5 with one winner each give (0.1 + 0.2) / 2 = 0.15.
RandomRates Tally::random() const {
  return {rate(randomSum.win, races), rate(randomSum.firstThree, races),
          rate(randomSum.pair, races), rate(randomSum.winnerRank, races)};
}

std::string fieldSizeKey(int fieldSize) { return kFieldSizeKeys[fieldSizeBand(fieldSize)]; }

std::string marginKey(real margin) { return kMarginKeys[marginBand(margin)]; }

RaceGroup surfaceGroup(const RaceEvaluation& race) {
  switch (race.surface) {
    case RaceSurface::kTurf:
      return {"1", "turf", sj("芝")};
    case RaceSurface::kDirt:
      return {"2", "dirt", sj("ダート")};
    case RaceSurface::kUnknown:
      break;
  }
  // Sort text "3" puts races of unknown surface last.
  return {"3", "unknown", "?"};
}

RaceGroup courseGroup(const RaceEvaluation& race) {
  // Trailing padding is cut bytewise, which cannot split a Shift-JIS character because its second
  // byte is never a space. A name that ends up empty is replaced by the course code.
  Text courseName = courseNameText(race.courseCode);
  while (!courseName.empty() && courseName.back() == ' ') courseName.pop_back();
  return {race.courseCode, race.courseCode, courseName.empty() ? race.courseCode : courseName};
}

RaceGroup classGroup(const RaceEvaluation& race) {
  // Races without a class code get a group of their own, which sorts ahead of codes such as "A4"
  // because a space precedes letters.
  if (race.classCode == "  ") return {race.classCode, "none", "-"};
  return {race.classCode, race.classCode, sj(classCodeAndWords(race.classCode))};
}

RaceGroup fieldSizeGroup(const RaceEvaluation& race) {
  const int band = fieldSizeBand(race.fieldSize);
  // The sort text is the band number, since the keys would not sort by size: "13-18" comes before
  // "9-12" as text.
  return {std::to_string(band + 1), kFieldSizeKeys[band], kFieldSizeKeys[band]};
}

RaceGroup marginGroup(const RaceEvaluation& race) {
  const int band = marginBand(race.margin);
  return {std::to_string(band + 1), kMarginKeys[band], kMarginKeys[band]};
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
      // The four outcomes exclude each other, so a.races equals the evaluated races plus the three
      // counts above. What follows sees evaluated races only, and the groups of each breakdown add
      // up to a.all.
      if (race.outcome != RaceOutcome::kEvaluated) continue;
      a.all.add(race);
      addTo(surfaces, surfaceGroup(race), race);
      addTo(courses, courseGroup(race), race);
      addTo(classes, classGroup(race), race);
      addTo(sizes, fieldSizeGroup(race), race);
      addTo(margins, marginGroup(race), race);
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
