/*
 * Turns race types, levels and condition codes into one another, draws what a race day needs
 * (slots, field sizes, going, rest, weights) and times each runner. A level becomes a condition,
 * the condition a class code, and the code the adjustment that knownPerKm sets against a horse's
 * speed. runTime adds noise, going and weight to that figure, and readingOf later takes a finished
 * time apart again. Between calls only the counters of FieldSizes and the caller's Random stream
 * change, so adding, dropping or reordering a draw alters whatever is drawn after it.
 */
#include "sample/model.h"

#include <algorithm>
#include <cmath>

#include "sample/standard_times.h"

namespace tavi::sample {

namespace {

// The condition codes of the class table, in the order of its codes: race
// types 11 and 12 (A1..A7, B1..B7), then 13 and 14 (C1..C4, D1..D4).
constexpr int kYoungConditions[] = {701, 702, 703, 5, 9, 15, 999};
constexpr int kOldConditions[] = {5, 9, 15, 999};

bool leftHanded(int course) { return course == 4 || course == 5 || course == 7; }

}  // namespace

// The tag needs at least one character, since the first is read unchecked; whatever is neither
// "SO" nor starts with D gets a turf code.
int trackCodeFor(int course, std::string_view tag) {
  if (tag == "SO") return 18;
  if (tag[0] == 'D') return leftHanded(course) ? 23 : 24;
  return leftHanded(course) ? 11 : 17;
}

// `level` indexes the tables directly, so it must be 0 to 5. The mapping does not always reverse:
// for types 13 and 14 levels 0 to 2 all give condition 5, which levelOfCondition reads as level 2.
int conditionForLevel(int raceType, int level) {
  static const int kYoung[] = {701, 703, 5, 9, 15, 999};
  static const int kOld[] = {5, 5, 5, 9, 15, 999};
  if (raceType >= 18) return level <= 1 ? 703 : 999;
  return raceType <= 12 ? kYoung[level] : kOld[level];
}

int levelOfCondition(int condition) {
  switch (condition) {
    case 701:
    case 702:
      return 0;
    case 703:
      return 1;
    case 5:
      return 2;
    case 9:
    case 10:
      return 3;
    case 15:
    case 16:
      return 4;
    default:
      return 5;
  }
}

// Takes real class codes only: the two spaces classCodeOf gives for "no class" would index outside
// the tables. "B4" is index 3 of the young table, condition 5.
int conditionOfClass(const std::string& classCode) {
  const int index = classCode[1] - '1';
  return classCode[0] <= 'B' ? kYoungConditions[index] : kOldConditions[index];
}

// The digit is the condition's place in its list plus one: type 13 with condition 9 is "C2". A
// condition not in the list, such as 703 for type 13, gives two spaces.
std::string classCodeOf(int raceType, int condition) {
  if (raceType < 11 || raceType > 14) return "  ";
  const char letter = static_cast<char>('A' + raceType - 11);
  const int* list = raceType <= 12 ? kYoungConditions : kOldConditions;
  const int count = raceType <= 12 ? 7 : 4;
  for (int i = 0; i < count; ++i)
    if (list[i] == condition) return std::string(1, letter) + static_cast<char>('1' + i);
  return "  ";
}

std::string modelClassOf(int raceType, int condition) {
  if (condition == 10) return classCodeOf(raceType, 9);
  if (condition == 16) return classCodeOf(raceType, 15);
  return classCodeOf(raceType, condition);
}

int raceTypeOfGroup(Group group) {
  switch (group) {
    case kTwoYearOld:
      return 11;
    case kThreeYearOld:
      return 12;
    case kOlder:
      return 14;
    default:
      return 18;
  }
}

// Jump types return before the class lookup, as classCodeOf has no code for them.
double adjustmentOf(int raceType, int level) {
  if (raceType >= 18) return level <= 1 ? 4.0 : 0.0;
  return classAdjustment(classCodeOf(raceType, conditionForLevel(raceType, level)));
}

// Weights are relative within one list and need not add up to any fixed total, as pickSlot sums
// them. Lists for `young` false hold no type 11 race.
std::vector<Slot> slotChoices(int slot, bool young) {
  switch (slot) {
    case 0:
    case 1:
      return young ? std::vector<Slot>{{5, 11, 703}, {5, 12, 703}}
                   : std::vector<Slot>{{1, 12, 703}};
    case 2:
      return young ? std::vector<Slot>{{7, 11, 701}, {1, 11, 702}, {2, 12, 703}}
                   : std::vector<Slot>{{4, 12, 701}, {2, 12, 702}, {4, 12, 703}};
    case 3:
      return {{5, 18, 703}, {2, 19, 999}, {6, 12, 703}};
    case 4:
      return young ? std::vector<Slot>{{1, 11, 703}, {1, 12, 703}}
                   : std::vector<Slot>{{1, 12, 703}};
    case 5:
      return {{3, 13, 5}, {3, 14, 5}, {2, 12, 5}};
    case 6:
      return {{4, 13, 5}, {3, 14, 5}};
    case 7:
      return young ? std::vector<Slot>{{3, 14, 9}, {3, 13, 9}, {2, 12, 9}, {3, 11, 5}}
                   : std::vector<Slot>{{3, 14, 9}, {3, 13, 9}, {2, 12, 9}};
    case 8:
      return young ? std::vector<Slot>{{3, 12, 5}, {3, 12, 9},   {1, 12, 15},
                                       {3, 11, 5}, {0.5, 11, 9}, {0.2, 11, 15}}
                   : std::vector<Slot>{{3, 12, 5}, {3, 12, 9}, {1, 12, 15}};
    case 9:
      return {{4, 13, 9}, {3, 14, 9}, {2, 13, 10}, {2, 14, 15}};
    case 10:
      return young ? std::vector<Slot>{{4, 13, 999}, {3, 14, 999}, {2, 12, 999}, {1, 11, 999}}
                   : std::vector<Slot>{{4, 13, 999}, {3, 14, 999}, {2, 12, 999}};
    default:
      return {{3, 13, 15}, {3, 14, 15}, {2, 14, 16}, {2, 13, 9}, {2, 14, 5}};
  }
}

// Walks the weights, taking each off the draw until it falls inside one. With weights 7, 1, 2 and
// a draw of 0.75, u is 7.5, then 0.5 after the first, which lands in the second.
Slot pickSlot(const std::vector<Slot>& choices, Random& random) {
  double total = 0;
  for (const Slot& s : choices) total += s.weight;
  double u = random.uniform() * total;
  for (const Slot& s : choices) {
    if (u < s.weight) return s;
    u -= s.weight;
  }
  // Reached when rounding leaves u at or past the last weight; `choices` must not be empty.
  return choices.back();
}

std::vector<int> bracketNumbers(int n) {
  std::vector<int> perBracket(8, 0);
  if (n <= 8) {
    std::vector<int> brackets;
    for (int i = 1; i <= n; ++i) brackets.push_back(i);
    return brackets;
  }
  for (int i = 0; i < 8; ++i) perBracket[static_cast<std::size_t>(i)] = 1;
  // Ten runners double brackets 8 and 7; with 18 every bracket has two and the last two extras
  // make 8 and 7 three.
  for (int extra = 0; extra < n - 8; ++extra) ++perBracket[static_cast<std::size_t>(7 - extra % 8)];
  std::vector<int> brackets;
  for (int b = 0; b < 8; ++b)
    for (int k = 0; k < perBracket[static_cast<std::size_t>(b)]; ++k) brackets.push_back(b + 1);
  return brackets;
}

// With a target total, call it at most totalRaces_ times: one call more makes racesLeft 0, the
// divisor of the mean.
int FieldSizes::next(Random& random) {
  const long long racesLeft = totalRaces_ - racesDone_;
  ++racesDone_;
  if (runnersPerRace_ > 0) return runnersPerRace_;
  if (starts_ > 0) {
    // Near the average still needed, within what the remaining races can
    // make up, so the total comes out exact.
    const long long others = racesLeft - 1;
    // With 30 starts left for 3 races, low is 8 and high 30 - 8 x 2 = 14, around a mean of 10. In
    // the last race both bounds equal what remains, if that is 8 to 18.
    const long long low = std::max<long long>(kMinRunners, remainingStarts_ - kMaxRunners * others);
    const long long high =
        std::min<long long>(kMaxRunners, remainingStarts_ - kMinRunners * others);
    const long long mean = (remainingStarts_ + racesLeft / 2) / racesLeft;
    long long n = mean + random.between(-3, 3);
    // A target out of reach puts low above high, which std::clamp does not allow, so the upper
    // bound is raised to low.
    n = std::clamp(n, low, std::max(low, high));
    remainingStarts_ -= n;
    return static_cast<int>(n);
  }
  return kMinRunners + (random.between(0, 10) + random.between(0, 10) + 1) / 2;
}

// Inverts the triangular distribution on 0 to 1, then stretches it to the range. Both branches
// meet at t = kPeak; u = 0.75 gives t of about 0.597 and a going of 9.
double drawGoing(Random& random) {
  constexpr double kPeak = 0.35;
  const double u = random.uniform();
  const double t = u < kPeak ? std::sqrt(u * kPeak) : 1 - std::sqrt((1 - u) * (1 - kPeak));
  return std::round(-15 + 40 * t);
}

int restWeeks(Random& random) {
  const int u = random.between(0, 99);
  return u < 10 ? 1 : u < 40 ? 2 : u < 65 ? 3 : u < 80 ? 4 : u < 90 ? 5 : random.between(6, 8);
}

// Fourth of ten is place 3, a third of the way back: 0.02 + 0.16 / 3, about 0.073. A field of one
// counts as a win, which avoids dividing by zero.
double retirementChance(Group group, std::size_t place, std::size_t fieldSize) {
  constexpr double kYoung = 0.01;
  if (group == kTwoYearOld || group == kThreeYearOld) return kYoung;
  const double behind =
      fieldSize > 1 ? static_cast<double>(place) / static_cast<double>(fieldSize - 1) : 0;
  return kRetireWinner + (kRetireLast - kRetireWinner) * behind;
}

// Exactly 140 days idle still stays. The -1 of a horse that never raced is tested by itself, as
// the subtraction would take it for a recent day.
bool retiresAtNewYear(int age, int lastRaced, int today) {
  return age >= kRetireAge || lastRaced < 0 || today - lastRaced > 7 * kIdleWeeks;
}

int baseWeight(const Race& race, const Horse& horse) {
  int base;
  switch (race.type) {
    case 11:
      base = 540;
      break;
    case 12:
      base = 560;
      break;
    case 13:
      base = horse.group == kThreeYearOld ? 540 : 570;
      break;
    case 14:
      base = 570;
      break;
    default:
      base = 600;
      break;
  }
  if (horse.filly) base -= 20;
  return base;
}

int weightFor(const Race& race, const Horse& horse, Random& random) {
  const int base = baseWeight(race, horse);
  int weight = base;
  switch (race.weightType) {
    case 1:
      weight = base - 30 + 5 * random.between(0, 10);
      break;  // handicap
    case 2:
      weight = base + 5 * (random.chance(0.3) ? random.between(1, 3) : 0);
      break;
    default:
      break;
  }
  // With the present base weights (520 to 600) no case above leaves these limits; they matter if a
  // base or a step changes.
  return std::clamp(weight, 480, 620);
}

double raceGoing(double dayGoing, int distance, bool byDistance) {
  constexpr double kMeasuredAt = 1600;
  return byDistance ? dayGoing * distance / kMeasuredAt : dayGoing;
}

int handicapWeight(int base, std::size_t place, std::size_t fieldSize) {
  constexpr int kSteps = 10;  // of 5: from 30 under to 20 over the base
  // Half the divisor is added to round to the nearest step. In a field of 8, place 0 gives step 10
  // (+20), place 3 step 6 (the base itself) and place 7 step 0 (-30). `place` must be below
  // `fieldSize`, as the subtraction is unsigned.
  const int step = fieldSize > 1
                       ? static_cast<int>((kSteps * (fieldSize - 1 - place) + (fieldSize - 1) / 2) /
                                          (fieldSize - 1))
                       : kSteps / 2;
  return std::clamp(base - 30 + 5 * step, 480, 620);
}

double aptitudeOf(const Race& race, const Horse& horse) {
  const bool dirt = !race.tag.empty() && race.tag[0] == 'D';
  double aptitude = kDistancePenalty * std::abs(race.distance - horse.bestDistance) /
                    static_cast<double>(horse.bestDistance);
  // Jump races have an empty tag, which reads as not dirt, so without the type test they would
  // penalise horses that prefer dirt.
  if (race.type < 18 && dirt != horse.prefersDirt) aptitude += kWrongSurfacePenalty;
  return aptitude;
}

double knownPerKm(const Race& race, const Horse& horse, double jockeyAbility) {
  return horse.speed - adjustmentOf(race.type, race.level) + horse.form + aptitudeOf(race, horse) +
         jockeyAbility;
}

// Going and weight count once per race, whatever the distance; only perKm grows with it. Over 2000
// m, going 5, weight 570 and perKm 1.5 give standard + 5 + 4 + 3.
double runTime(const Race& race, const Horse& horse, int weight, double going, Random& random,
               double jockeyAbility) {
  const double km = race.distance / 1000.0;
  const double perKm = knownPerKm(race, horse, jockeyAbility) + kNoiseSpread * random.normal();
  return race.standard + going + (weight - kReferenceWeight) * kWeightEffect + km * perKm;
}

// Takes the weight out of the time but leaves the going in againstPar, beside its own field, for
// the reader to subtract. A run 12 over standard at 570 on going 5 over 2000 m reads againstPar 4
// and going 2.5, so 1.5 net. `matured` stays 0 here.
PastReading readingOf(const Race& race, int tenths, int weight, int position, int margin,
                      double going, double aptitude) {
  const double km = race.distance / 1000.0;
  PastReading reading;
  reading.againstPar = (tenths - race.standard - (weight - kReferenceWeight) * kWeightEffect) / km;
  reading.classAdjustment = adjustmentOf(race.type, race.level);
  reading.position = position;
  reading.behindWinner = (position == 1 ? -margin : margin) / km;
  reading.going = going / km;
  reading.aptitude = aptitude;
  return reading;
}

}  // namespace tavi::sample
