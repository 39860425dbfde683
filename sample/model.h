// The model of the sample world: what a horse, a jockey and a race are, the
// classes races are run at, what each race of a card may be, and how a
// field runs (the time model of generator.h). Every draw comes from the
// Random stream passed in, in a fixed order, so a seed gives the same world.
//
// The time model (README.md has the reasoning). A runner's time in tenths is
//
//   standard time of (course, surface tag, distance, class)
//   + the day's going on that surface (one figure per race day and surface,
//     -15..+25 tenths, most often around +5)
//   + (weight carried - 550) x 0.2            (0.2 tenths per 0.1 kg)
//   + distance/1000 x (speed - class adjustment + form + aptitude + noise)
//
// where speed is the horse's ability in tenths per 1000 m (lower is
// faster) on the scale of the standard-time model (a class's adjustment is
// how much slower than class C1 it runs), form a per-horse random walk
// (sd about 0.7), aptitude the penalty for the wrong surface (1.0) and for
// a distance away from its best (3 x relative difference), and noise normal
// with sd kNoiseSpread. A new horse's speed is its class adjustment + 2.0 + normal
// sd 1.5, which puts the typical winner of a class race near its standard
// time: a horse that runs the standard time scores 80, the winners of a
// class about 80 and its average runner in the low to mid 70s (the track
// variants are measured from the winners). Two- and three-year-olds
// improve by 0.3 per race. Jump races (race types 18 and 19, which the
// system skips) use a model of their own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sample/jv_layout.h"
#include "sample/random.h"

namespace tavi::sample {

// ---- constants of the model ------------------------------------------------

// A new horse is this many tenths per 1000 m slower than its class's
// standard, so that the best of a field runs about the standard time.
constexpr double kFieldOffset = 2.0;
constexpr double kAbilitySpread = 1.5;
constexpr double kNoiseSpread = 2.8;
constexpr double kWrongSurfacePenalty = 1.0;
constexpr double kDistancePenalty = 3.0;
constexpr double kYoungImprovement = 0.3;  // two- and three-year-olds, per race
constexpr double kWeightEffect = 0.2;      // tenths per 0.1 kg above 55.0 kg
constexpr int kReferenceWeight = 550;
constexpr int kMinRunners = 8;
constexpr int kMaxRunners = 18;
constexpr int kMaxPast = horseLayout::kPastCount;
// The turnover of the older horses (retirementChance, retiresAtNewYear).
constexpr double kRetireWinner = 0.02;
constexpr double kRetireLast = 0.18;
constexpr int kRetireAge = 9;
constexpr int kIdleWeeks = 20;
constexpr int kWarmUpYears = 6;

// Horse groups and the race types they run in.
enum Group { kTwoYearOld = 0, kThreeYearOld = 1, kOlder = 2, kJumper = 3, kGroupCount = 4 };
constexpr int kLevels = 6;  // 0 newcomer, 1 maiden, 2 5M, 3 9M, 4 15M, 5 open

// ---- the things of the world -------------------------------------------------

/// What a bettor reads of one past race in the horse file: the time against
/// the standard time of that race (its course, surface, distance and class)
/// with the weight carried allowed for, the class it was run at, where the
/// horse finished and how far behind the winner (or ahead of the second).
struct PastReading {
  double againstPar = 0;       // tenths per 1000 m, lower is faster
  double classAdjustment = 0;  // adjustmentOf the race's type and level
  int position = 0;
  double behindWinner = 0;  // tenths per 1000 m; a winner's lead as less than 0
  double going = 0;         // the going of that race, tenths per 1000 m
  double aptitude = 0;      // the horse's aptitude penalty then (aptitudeOf)
  double matured = 0;       // how its speed has changed since with its age (less: faster)
};

struct Horse {
  std::string id;    // 8 digits
  std::string name;  // Shift-JIS
  Group group;
  int level;
  double speed;  // tenths per 1000 m slower than class C1
  double form = 0;
  bool prefersDirt;
  int bestDistance;
  bool filly;
  int bodyWeight;  // kg
  int nextFree = 0;
  int born = 0;  // the year of its birth
  int lastRaced = -1;
  int lossesAtLevel = 0;  // races lost since it won or came to its class  // the day number of its
                          // last race in this world, -1 none
  bool retired = false;
  bool ranInWorld = false;  // on a day of the schedule, not only before it
  int poolSlot = -1;
  std::vector<std::string> past;      // formatted past-race blocks, most recent first
  std::vector<PastReading> readings;  // what each block says, in the same order
};

struct Jockey {
  std::string code;    // 4 digits
  std::string name;    // Shift-JIS
  std::string birth;   // YYMMDD
  double ability = 0;  // tenths per 1000 m, lower is faster (--jockey-effect)
};

struct Runner {
  int horse;   // index into the world's horses
  int jockey;  // index into the world's jockeys
  int bracket = 0;
  int weight = 0;
  double time = 0;
  int tenths = 0;
  int position = 0;
  int margin = 0;
};

struct Race {
  int number = 0;
  int type = 0;
  int condition = 0;
  int level = 0;
  std::string classCode;   // class table code or two spaces
  std::string modelClass;  // the class of the standard time
  std::string tag;         // surface tag; empty for jump races
  int distance = 0;
  int trackCode = 0;
  int standard = 0;  // tenths
  char grade = ' ';
  int weightType = 3;
  std::string name;
  int postTime = 0;
  std::vector<Runner> runners;
};

// ---- courses and classes -----------------------------------------------------

/// The track code of a course's surface tag ("T ", "D ", "SO", ...).
int trackCodeFor(int course, std::string_view tag);

int conditionForLevel(int raceType, int level);
int levelOfCondition(int condition);

/// The condition code of a class table code ("A1".."D4").
int conditionOfClass(const std::string& classCode);

/// The class code of the class table, or two spaces.
std::string classCodeOf(int raceType, int condition);

/// The class whose standard time a race is run to: its own, or for the
/// conditions outside the class table (10 and 16 million yen) the class
/// next below.
std::string modelClassOf(int raceType, int condition);

int raceTypeOfGroup(Group group);

/// Class adjustment in tenths per 1000 m, also for jump races (own scale).
double adjustmentOf(int raceType, int level);

// ---- the card ------------------------------------------------------------------

struct Slot {
  double weight;
  int type;
  int condition;
};

/// What each race of a day may be, by position in the day's card (12
/// races; shorter cards take every n-th). `young`: from June on, when
/// two-year-olds race.
std::vector<Slot> slotChoices(int slot, bool young);

Slot pickSlot(const std::vector<Slot>& choices, Random& random);

/// Brackets 1..8 for a field of n: one horse each up to 8 runners, then the
/// extra horses fill the brackets from 8 downward.
std::vector<int> bracketNumbers(int n);

/// The size of each field in turn: the fixed size, a target total of
/// runners met exactly over all races, or 8 to 18 drawn.
class FieldSizes {
 public:
  FieldSizes(int runnersPerRace, long long starts, long long totalRaces)
      : runnersPerRace_(runnersPerRace),
        starts_(starts),
        remainingStarts_(starts),
        totalRaces_(totalRaces) {}
  int next(Random& random);

 private:
  int runnersPerRace_;
  long long starts_;
  long long remainingStarts_;
  long long totalRaces_;
  long long racesDone_ = 0;
};

// ---- running a race ------------------------------------------------------------

/// The going of a race day on one surface, in tenths: -15 to +25,
/// triangular with its peak at -1 (mean +3).
double drawGoing(Random& random);

/// Weeks until a horse races again: mostly two to four.
int restWeeks(Random& random);

/// The chance that a horse retires after a race it finished `place`-th (0
/// the winner) of `fieldSize`: a young horse's 1 %; an older horse or a
/// jumper from kRetireWinner (the winner) to kRetireLast (the last), as
/// an owner gives up on a horse that cannot win at its class.
double retirementChance(Group group, std::size_t place, std::size_t fieldSize);

/// Whether an older horse or a jumper of `age` retires on the first race day
/// of a year (`today`): at kRetireAge and older, or when it has not raced for
/// kIdleWeeks (`lastRaced` its last race's day number, -1 none), as a horse
/// that cannot get into a race leaves.
bool retiresAtNewYear(int age, int lastRaced, int today);

/// The weight a horse carries in a race, in tenths of a kilogram.
int weightFor(const Race& race, const Horse& horse, Random& random);

/// What the surface and the distance of a race cost a horse, tenths per
/// 1000 m: kWrongSurfacePenalty on the surface it does not prefer, and
/// kDistancePenalty times the relative distance from its best.
double aptitudeOf(const Race& race, const Horse& horse);

/// What a horse is worth in a race before it is run, in tenths per 1000 m
/// (lower is faster): its speed against the class, its form, its aptitude
/// for the surface and the distance, and its jockey's ability. runTime adds
/// the race's noise.
double knownPerKm(const Race& race, const Horse& horse, double jockeyAbility = 0);

/// The going of a race from the day's figure: as it is, or with
/// `byDistance` in proportion to the distance, as measured at 1600 m.
double raceGoing(double dayGoing, int distance, bool byDistance);

/// The weight of the race's conditions for the horse (its sex, its age).
int baseWeight(const Race& race, const Horse& horse);

/// A handicap weight by ability (--handicap): the horse at `place` (0 the
/// fastest) of a field of `fieldSize` carries from 20 over its base weight
/// (the fastest) to 30 under it (the slowest), in steps of 5.
int handicapWeight(int base, std::size_t place, std::size_t fieldSize);

/// What a bettor reads of the race a runner has just run (`tenths` its
/// rounded time, `weight` what it carried, `margin` its margin in tenths,
/// `going` the race's going in tenths, `aptitude` aptitudeOf the runner).
PastReading readingOf(const Race& race, int tenths, int weight, int position, int margin,
                      double going = 0, double aptitude = 0);
/// A horse's time in the race, in tenths (not rounded).
double runTime(const Race& race, const Horse& horse, int weight, double going, Random& random,
               double jockeyAbility = 0);

}  // namespace tavi::sample
