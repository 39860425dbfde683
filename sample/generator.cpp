#include "sample/generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "common/drive.h"
#include "common/file_system.h"
#include "common/paths.h"
#include "common/record_field.h"
#include "common/sjis.h"
#include "sample/calendar.h"
#include "sample/jv_layout.h"
#include "sample/names.h"
#include "sample/random.h"
#include "sample/schedule.h"
#include "sample/standard_times.h"

namespace tavi::sample {

namespace {

// ---- model constants ---------------------------------------------------

// A new horse is this many tenths per 1000 m slower than its class's
// standard, so that the best of a field runs about the standard time.
constexpr double kFieldOffset = 2.0;
constexpr double kAbilitySpread = 1.5;
constexpr double kNoiseSpread = 0.8;
constexpr double kWrongSurfacePenalty = 1.0;
constexpr double kDistancePenalty = 3.0;
constexpr double kWeightEffect = 0.2;  // tenths per 0.1 kg above 55.0 kg
constexpr int kReferenceWeight = 550;
constexpr int kMinRunners = 8;
constexpr int kMaxRunners = 18;
constexpr int kMaxPast = horseLayout::kPastCount;

// Preferred order of the courses of a world: the first is where the last
// race day is held.
constexpr int kCoursePreference[] = {5, 8, 3, 6, 9, 4, 7, 10, 1, 2};

// Horse groups and the race types they run in.
enum Group { kTwoYearOld = 0, kThreeYearOld = 1, kOlder = 2, kJumper = 3, kGroupCount = 4 };
constexpr int kLevels = 6;  // 0 newcomer, 1 maiden, 2 5M, 3 9M, 4 15M, 5 open

// The going of a race day on one surface, in tenths: -15 to +25,
// triangular with its peak at -1 (mean +3).
double drawGoing(Random& random) {
  constexpr double kPeak = 0.35;
  const double u = random.uniform();
  const double t = u < kPeak ? std::sqrt(u * kPeak) : 1 - std::sqrt((1 - u) * (1 - kPeak));
  return std::round(-15 + 40 * t);
}

// Weeks until a horse races again: mostly two to four.
int restWeeks(Random& random) {
  const int u = random.between(0, 99);
  return u < 10 ? 1 : u < 40 ? 2 : u < 65 ? 3 : u < 80 ? 4 : u < 90 ? 5 : random.between(6, 8);
}

// ---- text helpers ---------------------------------------------------------

std::string digits(long long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
  return buffer;
}

std::string timeText(int tenths) {
  if (tenths < 0) tenths = 0;
  if (tenths > 5999) tenths = 5999;
  return digits(tenths / 600, 1) + digits(tenths % 600, 3);
}

std::string courseCode(int course) { return digits(course, 2); }

bool leftHanded(int course) { return course == 4 || course == 5 || course == 7; }

int trackCodeFor(int course, std::string_view tag) {
  if (tag == "SO") return 18;
  if (tag[0] == 'D') return leftHanded(course) ? 23 : 24;
  return leftHanded(course) ? 11 : 17;
}

// ---- classes ----------------------------------------------------------------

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

// The class code of the class table, or two spaces.
std::string classCodeOf(int raceType, int condition) {
  if (raceType < 11 || raceType > 14) return "  ";
  const char letter = static_cast<char>('A' + raceType - 11);
  static const int kYoung[] = {701, 702, 703, 5, 9, 15, 999};
  static const int kOld[] = {5, 9, 15, 999};
  const int* list = raceType <= 12 ? kYoung : kOld;
  const int count = raceType <= 12 ? 7 : 4;
  for (int i = 0; i < count; ++i)
    if (list[i] == condition) return std::string(1, letter) + static_cast<char>('1' + i);
  return "  ";
}

// The class whose standard time a race is run to: its own, or for the
// conditions outside the class table (10 and 16 million yen) the class
// next below.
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

// Class adjustment in tenths per 1000 m, also for jump races (own scale).
double adjustmentOf(int raceType, int level) {
  if (raceType >= 18) return level <= 1 ? 4.0 : 0.0;
  return classAdjustment(classCodeOf(raceType, conditionForLevel(raceType, level)));
}

// ---- the world -----------------------------------------------------------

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
  bool retired = false;
  int poolSlot = -1;
  std::vector<std::string> past;  // formatted past-race blocks, most recent first
};

struct Jockey {
  std::string code;   // 4 digits
  std::string name;   // Shift-JIS
  std::string birth;  // YYMMDD
};

struct Runner {
  int horse;
  int jockey;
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

struct Slot {
  double weight;
  int type;
  int condition;
};

// What each race of a day is, by position in the day's card (12 races;
// shorter cards take every n-th). `young`: from June on, when two-year-olds
// race.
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

Slot pickSlot(const std::vector<Slot>& choices, Random& random) {
  double total = 0;
  for (const Slot& s : choices) total += s.weight;
  double u = random.uniform() * total;
  for (const Slot& s : choices) {
    if (u < s.weight) return s;
    u -= s.weight;
  }
  return choices.back();
}

// Brackets 1..8 for a field of n: one horse each up to 8 runners, then the
// extra horses fill the brackets from 8 downward.
std::vector<int> bracketNumbers(int n) {
  std::vector<int> perBracket(8, 0);
  if (n <= 8) {
    std::vector<int> brackets;
    for (int i = 1; i <= n; ++i) brackets.push_back(i);
    return brackets;
  }
  for (int i = 0; i < 8; ++i) perBracket[static_cast<std::size_t>(i)] = 1;
  for (int extra = 0; extra < n - 8; ++extra) ++perBracket[static_cast<std::size_t>(7 - extra % 8)];
  std::vector<int> brackets;
  for (int b = 0; b < 8; ++b)
    for (int k = 0; k < perBracket[static_cast<std::size_t>(b)]; ++k) brackets.push_back(b + 1);
  return brackets;
}

class World {
 public:
  World(const SampleOptions& options, StandardTimes times, std::vector<RaceDay> schedule)
      : options_(options),
        times_(std::move(times)),
        schedule_(std::move(schedule)),
        random_(options.seed),
        nameRandom_(random_.fork(1)),
        historyRandom_(random_.fork(2)) {
    fullYear_ = 1900 + options.year;
    firstDay_ = schedule_.front().dayNumber;
    for (int course = 1; course <= 10; ++course)
      if (times_.hasCourse(course)) usableCourses_.push_back(course);
    makeJockeys();
    totalRaces_ = static_cast<long long>(schedule_.size()) * options.racesPerDay;
    remainingStarts_ = options.starts;
  }

  void run(const std::string& outputDirectory, SampleSummary* summary, const DayReport& report);

 private:
  // ---- jockeys
  void makeJockeys() {
    int perDate = 1;
    for (std::size_t i = 1, run = 1; i < schedule_.size(); ++i) {
      run = schedule_[i].dayNumber == schedule_[i - 1].dayNumber ? run + 1 : 1;
      perDate = std::max(perDate, static_cast<int>(run));
    }
    // A roster of the size of the association's, the same for every world
    // that it can serve (22 riders a course racing on one date), so that the
    // jockey file of a day does not grow with the length of the world.
    const int count = std::max(240, 22 * perDate + 20);
    Random random = random_.fork(3);
    for (int i = 0; i < count; ++i) {
      const int born = fullYear_ - random.between(19, 45);
      jockeys_.push_back(Jockey{digits(i + 1, 4), nameMaker_.jockeyName(random),
                                digits(born % 100, 2) + digits(random.between(1, 12), 2) +
                                    digits(random.between(1, 28), 2)});
    }
  }

  // ---- horses
  int newHorse(Group group, int level, int today, Random& random);
  void inventHistory(Horse& horse, Random& random);
  void addToPool(int h) {
    Horse& horse = horses_[static_cast<std::size_t>(h)];
    auto& pool = pools_[poolIndex(horse.group, horse.level)];
    horse.poolSlot = static_cast<int>(pool.size());
    pool.push_back(h);
  }
  void removeFromPool(int h) {
    Horse& horse = horses_[static_cast<std::size_t>(h)];
    auto& pool = pools_[poolIndex(horse.group, horse.level)];
    const int last = pool.back();
    pool[static_cast<std::size_t>(horse.poolSlot)] = last;
    horses_[static_cast<std::size_t>(last)].poolSlot = horse.poolSlot;
    pool.pop_back();
    horse.poolSlot = -1;
  }
  static std::size_t poolIndex(Group group, int level) {
    return static_cast<std::size_t>(group) * kLevels + static_cast<std::size_t>(level);
  }
  void pickRunners(Group group, int level, int count, int today, std::vector<int>& picked);

  // ---- races
  std::vector<Race> makeCard(const RaceDay& day, int dateIndexOfDay);
  bool chooseTrack(Race& race, int course, Random& random, bool prefersDirt);
  int fieldSize(Random& random);
  int weightFor(const Race& race, const Horse& horse, Random& random) const;
  double runTime(const Race& race, const Horse& horse, int weight, double going,
                 Random& random) const;
  std::string pastBlock(const RaceDay& day, const Race& race, const Runner& runner,
                        const std::string& otherHorse) const;

  // ---- records
  std::string horseRecord(const Horse& horse) const;
  std::string raceRecord(const RaceDay& day, const Race& race) const;
  std::string resultRecord(const RaceDay& day, const Race& race) const;
  std::string jockeyRecord(const Jockey& jockey) const;

  const SampleOptions& options_;
  StandardTimes times_;
  std::vector<RaceDay> schedule_;
  Random random_;
  Random nameRandom_;
  Random historyRandom_;
  NameMaker nameMaker_;
  int fullYear_;
  int firstDay_;
  std::vector<int> usableCourses_;
  std::vector<Jockey> jockeys_;
  std::vector<Horse> horses_;
  std::vector<std::vector<int>> pools_ = std::vector<std::vector<int>>(kGroupCount * kLevels);
  long long totalRaces_;
  long long racesDone_ = 0;
  long long remainingStarts_;
  int serial_ = 0;
};

int World::newHorse(Group group, int level, int today, Random& random) {
  Horse horse;
  const int age = group == kTwoYearOld     ? 2
                  : group == kThreeYearOld ? 3
                  : group == kOlder        ? random.between(4, 7)
                                           : random.between(4, 8);
  horse.id = digits((fullYear_ - age) % 100, 2) + digits(++serial_, 6);
  horse.name = nameMaker_.horseName(nameRandom_);
  horse.group = group;
  horse.level = level;
  horse.speed =
      adjustmentOf(raceTypeOfGroup(group), level) + kFieldOffset + kAbilitySpread * random.normal();
  horse.form = 0.7 * random.normal();
  horse.prefersDirt = random.chance(0.45);
  horse.bestDistance = 100 * random.between(group == kJumper ? 28 : 11, group == kJumper ? 34 : 26);
  horse.filly = group != kJumper && random.chance(0.4);
  horse.bodyWeight = 2 * random.between(205, 260);
  horse.nextFree = today;
  if (level >= 1) inventHistory(horse, historyRandom_);
  horses_.push_back(std::move(horse));
  const int h = static_cast<int>(horses_.size()) - 1;
  addToPool(h);
  return h;
}

// A history of up to five races before the first day of the world, so that
// horses of the first days have past races too. These days have no
// results archive, so no track variant is ever found for them.
void World::inventHistory(Horse& horse, Random& random) {
  const int runs = horse.level == 1 ? random.between(1, 3) : random.between(2, kMaxPast);
  // The most recent race: a week to a month before the first day, on a
  // Saturday or Sunday.
  int date = firstDay_ - 7 * random.between(1, 4);
  while (weekday(date) != 0) --date;
  if (random.chance(0.5)) --date;
  const bool promotedLast = horse.level >= 2 && random.chance(0.5);
  for (int k = 0; k < runs; ++k, date -= 7 * random.between(2, 7)) {
    const CivilDate when = civilDate(date);
    int type;
    switch (horse.group) {
      case kTwoYearOld:
        type = 11;
        break;
      case kThreeYearOld:
        type = when.year < fullYear_ ? 11 : 12;
        break;
      case kOlder:
        type = random.chance(0.5) ? 13 : 14;
        break;
      default:
        type = random.chance(0.7) ? 18 : 19;
        break;
    }
    // Two-year-olds race from June on.
    if (type == 11 && date < dayNumber({when.year, 6, 1})) break;
    if (horse.group == kTwoYearOld && when.year < fullYear_) break;
    int level = promotedLast ? horse.level - 1 : horse.level;
    const bool debut = k == runs - 1 && horse.level == 1 && horse.group != kJumper;
    if (debut) level = 0;
    if (type >= 13 && type <= 14) level = std::max(level, 2);
    if (type >= 18) level = level <= 1 ? 1 : 5;

    Race race;
    race.type = type;
    race.condition = conditionForLevel(type, level);
    race.level = level;
    race.classCode = classCodeOf(type, race.condition);
    race.modelClass = race.classCode;
    race.number = random.between(1, 12);
    bool found = false;
    int course = 0;
    for (int attempt = 0; attempt < 6 && !found; ++attempt) {
      course = usableCourses_[static_cast<std::size_t>(
          random.between(0, static_cast<int>(usableCourses_.size()) - 1))];
      found = chooseTrack(race, course, random, horse.prefersDirt);
    }
    if (!found) break;
    const int field = random.between(kMinRunners, 16);
    const bool won = k == 0 && promotedLast;
    Runner runner{0, random.between(0, static_cast<int>(jockeys_.size()) - 1)};
    runner.weight = weightFor(race, horse, random);
    const double going = drawGoing(random);
    runner.tenths = static_cast<int>(runTime(race, horse, runner.weight, going, random) + 0.5);
    runner.position = won ? 1 : random.between(2, field);
    runner.margin = won ? random.between(0, 8) : random.between(1, 10 + 3 * runner.position);
    runner.bracket = random.between(1, 8);
    RaceDay day{date, course, random.between(1, 5), random.between(1, 8)};
    race.runners.resize(static_cast<std::size_t>(field));
    std::string block = pastBlock(day, race, runner, std::string(8, ' '));
    pastLayout::kHorseNumber.put(block, digits(random.between(1, field), 2));
    pastLayout::kFigure.put(block, digits(horse.bodyWeight + 2 * random.between(-4, 4), 3));
    horse.past.push_back(std::move(block));
  }
}

bool World::chooseTrack(Race& race, int course, Random& random, bool prefersDirt) {
  if (race.type >= 18) {
    static const int kJumpDistances[] = {2750, 2900, 3000, 3100, 3200, 3300, 3390};
    race.tag.clear();
    race.distance = kJumpDistances[random.between(0, 6)];
    race.trackCode = 54;
    race.standard = static_cast<int>(race.distance * 0.66 + 0.5);
    return true;
  }
  const std::vector<TrackChoice>& tracks = times_.tracks(course, race.modelClass);
  if (tracks.empty()) return false;
  const bool dirt = random.chance(prefersDirt ? 0.7 : 0.3);
  std::vector<const TrackChoice*> fitting;
  for (const TrackChoice& t : tracks)
    if ((t.tag[0] == 'D') == dirt) fitting.push_back(&t);
  if (fitting.empty())
    for (const TrackChoice& t : tracks) fitting.push_back(&t);
  const TrackChoice& chosen =
      *fitting[static_cast<std::size_t>(random.between(0, static_cast<int>(fitting.size()) - 1))];
  race.tag = chosen.tag;
  race.distance = chosen.distance;
  race.trackCode = trackCodeFor(course, chosen.tag);
  race.standard = times_.tenths(course, chosen.tag, chosen.distance, race.modelClass);
  return true;
}

int World::fieldSize(Random& random) {
  const long long racesLeft = totalRaces_ - racesDone_;
  ++racesDone_;
  if (options_.runnersPerRace > 0) return options_.runnersPerRace;
  if (options_.starts > 0) {
    // Near the average still needed, within what the remaining races can
    // make up, so the total comes out exact.
    const long long others = racesLeft - 1;
    const long long low = std::max<long long>(kMinRunners, remainingStarts_ - kMaxRunners * others);
    const long long high =
        std::min<long long>(kMaxRunners, remainingStarts_ - kMinRunners * others);
    const long long mean = (remainingStarts_ + racesLeft / 2) / racesLeft;
    long long n = mean + random.between(-3, 3);
    n = std::clamp(n, low, std::max(low, high));
    remainingStarts_ -= n;
    return static_cast<int>(n);
  }
  return kMinRunners + (random.between(0, 10) + random.between(0, 10) + 1) / 2;
}

int World::weightFor(const Race& race, const Horse& horse, Random& random) const {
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
  return std::clamp(weight, 480, 620);
}

double World::runTime(const Race& race, const Horse& horse, int weight, double going,
                      Random& random) const {
  const double km = race.distance / 1000.0;
  const bool dirt = !race.tag.empty() && race.tag[0] == 'D';
  double aptitude = kDistancePenalty * std::abs(race.distance - horse.bestDistance) /
                    static_cast<double>(horse.bestDistance);
  if (race.type < 18 && dirt != horse.prefersDirt) aptitude += kWrongSurfacePenalty;
  const double perKm = horse.speed - adjustmentOf(race.type, race.level) + horse.form + aptitude +
                       kNoiseSpread * random.normal();
  return race.standard + going + (weight - kReferenceWeight) * kWeightEffect + km * perKm;
}

std::vector<Race> World::makeCard(const RaceDay& day, int) {
  const CivilDate date = civilDate(day.dayNumber);
  const bool young = date.month >= 6;
  std::vector<Race> card;
  for (int r = 1; r <= options_.racesPerDay; ++r) {
    const int slot = (r - 1) * 12 / options_.racesPerDay;
    Race race;
    race.number = r;
    bool found = false;
    for (int attempt = 0; attempt < 8 && !found; ++attempt) {
      const Slot choice = pickSlot(slotChoices(slot, young), random_);
      race.type = choice.type;
      race.condition = choice.condition;
      race.classCode = classCodeOf(race.type, race.condition);
      race.modelClass = modelClassOf(race.type, race.condition);
      race.level = levelOfCondition(race.condition);
      found = chooseTrack(race, day.course, random_, random_.chance(0.45));
    }
    // A course whose table lacks every class of the slot: any class it has.
    for (std::size_t c = 0; c < classCodes().size() && !found; ++c) {
      const std::string& code = classCodes()[c];
      race.type = 11 + (code[0] - 'A');
      if (race.type == 11 && !young) continue;
      static const int kYoung[] = {701, 702, 703, 5, 9, 15, 999};
      static const int kOld[] = {5, 9, 15, 999};
      race.condition = race.type <= 12 ? kYoung[code[1] - '1'] : kOld[code[1] - '1'];
      race.classCode = code;
      race.modelClass = code;
      race.level = levelOfCondition(race.condition);
      found = chooseTrack(race, day.course, random_, random_.chance(0.45));
    }
    if (!found)
      throw std::invalid_argument("no standard times for course " + courseCode(day.course));

    if (race.level <= 1 || race.type >= 18)
      race.weightType = race.level <= 1 ? 3 : 2;
    else if (race.level == 5 || race.condition == 10 || race.condition == 16)
      race.weightType =
          random_.chance(0.35) || race.condition == 10 || race.condition == 16 ? 1 : 2;
    else
      race.weightType = 2;
    if (race.level == 5 && race.type < 18 &&
        r == (options_.racesPerDay >= 11 ? 11 : options_.racesPerDay) &&
        weekday(day.dayNumber) == 0) {
      const double u = random_.uniform();
      race.grade = u < 0.03 ? 'A' : u < 0.10 ? 'B' : u < 0.28 ? 'C' : ' ';
      if (race.grade != ' ') race.weightType = race.grade == 'C' && random_.chance(0.4) ? 1 : 4;
    }
    const bool special = race.level == 5 || race.grade != ' ' ||
                         (race.level >= 3 && race.type < 18 && random_.chance(0.6));
    race.name = special ? nameMaker_.specialRaceName(random_)
                        : conditionRaceName(race.type, race.condition);
    const int minutes = 10 * 60 + 30 * (r - 1) + (r >= 6 ? 20 : 0);
    race.postTime = (minutes / 60) * 100 + minutes % 60;
    card.push_back(std::move(race));
  }
  return card;
}

// Available horses of a pool first (random probes, then a scan), then
// horses of the classes below (a lower-class horse may enter a higher
// race), then new horses.
void World::pickRunners(Group group, int level, int count, int today, std::vector<int>& picked) {
  const std::size_t wanted = picked.size() + static_cast<std::size_t>(count);
  auto usable = [&](int h) {
    const Horse& horse = horses_[static_cast<std::size_t>(h)];
    return horse.nextFree <= today && std::find(picked.begin(), picked.end(), h) == picked.end();
  };
  auto take = [&](int h) {
    picked.push_back(h);
    horses_[static_cast<std::size_t>(h)].nextFree = today + 1;
  };
  if (level >= 1) {
    for (int l = level; l >= 1 && picked.size() < wanted; --l) {
      const auto& pool = pools_[poolIndex(group, l)];
      if (pool.empty()) continue;
      const int size = static_cast<int>(pool.size());
      for (int probe = 0; probe < 2 * count && picked.size() < wanted; ++probe) {
        const int h = pool[static_cast<std::size_t>(random_.between(0, size - 1))];
        if (usable(h)) take(h);
      }
      const int start = random_.between(0, size - 1);
      for (int i = 0; i < size && picked.size() < wanted; ++i) {
        const int h = pool[static_cast<std::size_t>((start + i) % size)];
        if (usable(h)) take(h);
      }
      if (l == level && l > 1 && group != kTwoYearOld && picked.size() < wanted) {
        // Grow the class itself rather than fill it from below.
        while (picked.size() < wanted) take(newHorse(group, level, today, random_));
      }
    }
  }
  // New two-year-olds come in as maidens: they cannot have a history
  // before the first day unless that is late in the year.
  const int newLevel = group == kTwoYearOld ? 1 : std::max(level, 1);
  while (picked.size() < wanted) take(newHorse(group, newLevel, today, random_));
}

std::string World::pastBlock(const RaceDay& day, const Race& race, const Runner& runner,
                             const std::string& otherHorse) const {
  const CivilDate date = civilDate(day.dayNumber);
  std::string block(pastLayout::kLength, ' ');
  pastLayout::kCourseCode.put(block, courseCode(day.course));
  pastLayout::kYear.put(block, digits(date.year % 100, 2));
  pastLayout::kMeetingNumber.put(block, digits(day.meetingNumber, 1));
  pastLayout::kMeetingDay.put(block, digits(day.meetingDay, 1));
  pastLayout::kRaceNumber.put(block, digits(race.number, 2));
  pastLayout::kDate.put(block, digits(date.month, 2) + digits(date.day, 2));
  pastLayout::kDistance.put(block, digits(race.distance, 4));
  pastLayout::kTrackCode.put(block, digits(race.trackCode, 2));
  pastLayout::kRaceTypeCode.put(block, digits(race.type, 2));
  pastLayout::kConditionCode.put(block, digits(race.condition, 3));
  pastLayout::kFieldSize.put(block, digits(static_cast<long long>(race.runners.size()), 2));
  pastLayout::kJockeyCode.put(block, jockeys_[static_cast<std::size_t>(runner.jockey)].code);
  pastLayout::kTag.put(block, digits(runner.position, 2));
  pastLayout::kTime.put(block, timeText(runner.tenths));
  pastLayout::kWeightCarried.put(block, digits(runner.weight, 3));
  pastLayout::kOtherHorseId.put(block, otherHorse);
  pastLayout::kMargin.put(block, digits(std::min(runner.margin, 999), 3));
  return block;
}

std::string World::horseRecord(const Horse& horse) const {
  std::string record(horseLayout::kLength, ' ');
  horseLayout::kHorseId.put(record, horse.id);
  horseLayout::kSex.put(record, horse.filly ? "2" : "1");
  horseLayout::kHorseName.put(record, horse.name);
  for (std::size_t k = 0; k < horse.past.size(); ++k)
    (horseLayout::past(static_cast<int>(k) + 1)).put(record, horse.past[k]);
  horseLayout::kLineEnd.put(record, "\r\n");
  return record;
}

std::string World::raceRecord(const RaceDay& day, const Race& race) const {
  const CivilDate date = civilDate(day.dayNumber);
  std::string record(raceLayout::kLength, ' ');
  raceLayout::kCourseCode.put(record, courseCode(day.course));
  raceLayout::kYear.put(record, digits(date.year % 100, 2));
  raceLayout::kMeetingNumber.put(record, digits(day.meetingNumber, 1));
  raceLayout::kMeetingDay.put(record, digits(day.meetingDay, 1));
  raceLayout::kRaceNumber.put(record, digits(race.number, 2));
  raceLayout::kDate.put(record, digits(date.month, 2) + digits(date.day, 2));
  raceLayout::kWeekday.put(record, digits(weekday(day.dayNumber), 1));
  raceLayout::kPostTime.put(record, digits(race.postTime, 4));
  raceLayout::kRaceName.put(record, race.name);
  raceLayout::kRaceTypeCode.put(record, digits(race.type, 2));
  raceLayout::kWeightType.put(record, digits(race.weightType, 1));
  // Each age group's condition: race type 11 uses the first, 12 and 13 the
  // second, 14 the third; the older groups of a race carry it on.
  const int first = race.type == 11 ? 1 : race.type <= 13 ? 2 : race.type == 14 ? 3 : 2;
  for (int k = 1; k <= 4; ++k)
    raceLayout::conditionCode(k).put(record, k >= first ? digits(race.condition, 3) : "000");
  raceLayout::kDistance.put(record, digits(race.distance, 4));
  raceLayout::kTrackCode.put(record, digits(race.trackCode, 2));
  raceLayout::kGradeCode.put(record, std::string(1, race.grade));
  raceLayout::kRunnerCount.put(record, digits(static_cast<long long>(race.runners.size()), 2));
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& runner = race.runners[i];
    const Horse& horse = horses_[static_cast<std::size_t>(runner.horse)];
    const Field base = raceLayout::entry(static_cast<int>(i) + 1);
    inGroup(base, entryLayout::kBracketNumber).put(record, digits(runner.bracket, 1));
    inGroup(base, entryLayout::kHorseId).put(record, horse.id);
    const int age = horse.group == kTwoYearOld ? 3 : horse.group == kThreeYearOld ? 4 : 5;
    inGroup(base, entryLayout::kSexAge)
        .put(record, std::string(horse.filly ? "2" : "1") + digits(age, 1));
    inGroup(base, entryLayout::kWeightCarried).put(record, digits(runner.weight, 3));
    inGroup(base, entryLayout::kJockeyCode)
        .put(record, jockeys_[static_cast<std::size_t>(runner.jockey)].code);
  }
  raceLayout::kLineEnd.put(record, "\r\n");
  return record;
}

std::string World::resultRecord(const RaceDay& day, const Race& race) const {
  const CivilDate date = civilDate(day.dayNumber);
  std::string record(resultLayout::kLength, ' ');
  resultLayout::kCourseCode.put(record, courseCode(day.course));
  resultLayout::kYear.put(record, digits(date.year % 100, 2));
  resultLayout::kMeetingNumber.put(record, digits(day.meetingNumber, 1));
  resultLayout::kMeetingDay.put(record, digits(day.meetingDay, 1));
  resultLayout::kRaceNumber.put(record, digits(race.number, 2));
  resultLayout::kDate.put(record, digits(date.month, 2) + digits(date.day, 2));
  resultLayout::kRaceTypeCode.put(record, digits(race.type, 2));
  resultLayout::kConditionCode.put(record, digits(race.condition, 3));
  resultLayout::kDistance.put(record, digits(race.distance, 4));
  resultLayout::kTrackCode.put(record, digits(race.trackCode, 2));
  resultLayout::kRaceName.put(record, race.name);
  resultLayout::kGradeCode.put(record, std::string(1, race.grade));
  resultLayout::kRunnerCount.put(record, digits(static_cast<long long>(race.runners.size()), 2));
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& runner = race.runners[i];
    const Horse& horse = horses_[static_cast<std::size_t>(runner.horse)];
    const Field base = resultLayout::runner(static_cast<int>(i) + 1);
    inGroup(base, resultRunnerLayout::kBracketNumber).put(record, digits(runner.bracket, 1));
    inGroup(base, resultRunnerLayout::kFinishPosition).put(record, digits(runner.position, 2));
    inGroup(base, resultRunnerLayout::kHorseNumber)
        .put(record, digits(static_cast<long long>(i) + 1, 2));
    inGroup(base, resultRunnerLayout::kRaceTime).put(record, timeText(runner.tenths));
    inGroup(base, resultRunnerLayout::kHorseId).put(record, horse.id);
    inGroup(base, resultRunnerLayout::kJockeyCode)
        .put(record, jockeys_[static_cast<std::size_t>(runner.jockey)].code);
    inGroup(base, resultRunnerLayout::kWeightCarried).put(record, digits(runner.weight, 3));
    inGroup(base, resultRunnerLayout::kMargin).put(record, digits(std::min(runner.margin, 999), 3));
    inGroup(base, resultRunnerLayout::kBodyWeight).put(record, digits(horse.bodyWeight, 3));
  }
  resultLayout::kLineEnd.put(record, "\r\n");
  return record;
}

std::string World::jockeyRecord(const Jockey& jockey) const {
  std::string record(jockeyLayout::kLength, ' ');
  jockeyLayout::kJockeyCode.put(record, jockey.code);
  jockeyLayout::kBirthDate.put(record, jockey.birth);
  jockeyLayout::kJockeyName.put(record, jockey.name);
  jockeyLayout::kLineEnd.put(record, "\r\n");
  return record;
}

void World::run(const std::string& outputDirectory, SampleSummary* summary,
                const DayReport& report) {
  int dateIndex = -1;
  int previousDate = -1;
  std::vector<int> dateCourses;
  for (const RaceDay& day : schedule_) {
    if (day.dayNumber != previousDate) {
      ++dateIndex;
      previousDate = day.dayNumber;
      dateCourses.clear();
      for (const RaceDay& other : schedule_)
        if (other.dayNumber == day.dayNumber) dateCourses.push_back(other.course);
    }
    const int courseSlot = static_cast<int>(
        std::find(dateCourses.begin(), dateCourses.end(), day.course) - dateCourses.begin());
    const int coursesToday = static_cast<int>(dateCourses.size());
    // The jockeys riding at this course today: a share of all, so that no
    // jockey rides at two courses on one date.
    std::vector<int> riders;
    for (int j = 0; j < static_cast<int>(jockeys_.size()); ++j)
      if ((j + dateIndex) % coursesToday == courseSlot) riders.push_back(j);

    const double goingTurf = drawGoing(random_);
    const double goingDirt = drawGoing(random_);

    std::vector<Race> card = makeCard(day, dateIndex);
    std::string horseFile, raceFile, resultFile;
    int dayStarts = 0;
    for (Race& race : card) {
      const int n = std::min(fieldSize(random_), kMaxRunners);
      std::vector<int> picked;
      if (race.type >= 18) {
        pickRunners(kJumper, race.level, n, day.dayNumber, picked);
      } else if (race.level == 0) {
        const Group group = race.type == 11 ? kTwoYearOld : kThreeYearOld;
        for (int i = 0; i < n; ++i) picked.push_back(newHorse(group, 0, day.dayNumber, random_));
      } else if (race.type == 13) {
        int threeYearOlds = 0;
        for (int i = 0; i < n; ++i) threeYearOlds += random_.chance(0.3) ? 1 : 0;
        pickRunners(kThreeYearOld, race.level, threeYearOlds, day.dayNumber, picked);
        pickRunners(kOlder, race.level, n - threeYearOlds, day.dayNumber, picked);
      } else {
        const Group group = race.type == 11   ? kTwoYearOld
                            : race.type == 12 ? kThreeYearOld
                                              : kOlder;
        pickRunners(group, race.level, n, day.dayNumber, picked);
      }
      // Post positions in random order; jockeys distinct within the race.
      for (std::size_t i = picked.size(); i > 1; --i)
        std::swap(picked[i - 1],
                  picked[static_cast<std::size_t>(random_.between(0, static_cast<int>(i) - 1))]);
      const std::vector<int> brackets = bracketNumbers(n);
      for (int i = 0; i < n; ++i) {
        const int pick = random_.between(i, static_cast<int>(riders.size()) - 1);
        std::swap(riders[static_cast<std::size_t>(i)], riders[static_cast<std::size_t>(pick)]);
        Runner runner{picked[static_cast<std::size_t>(i)], riders[static_cast<std::size_t>(i)]};
        runner.bracket = brackets[static_cast<std::size_t>(i)];
        runner.weight = weightFor(race, horses_[static_cast<std::size_t>(runner.horse)], random_);
        race.runners.push_back(runner);
        horseFile += horseRecord(horses_[static_cast<std::size_t>(runner.horse)]);
      }

      // The race.
      const bool dirt = !race.tag.empty() && race.tag[0] == 'D';
      for (Runner& runner : race.runners)
        runner.time = runTime(race, horses_[static_cast<std::size_t>(runner.horse)], runner.weight,
                              dirt ? goingDirt : goingTurf, random_);
      std::vector<std::size_t> order(race.runners.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return race.runners[a].time < race.runners[b].time;
      });
      for (std::size_t p = 0; p < order.size(); ++p) {
        Runner& runner = race.runners[order[p]];
        runner.position = static_cast<int>(p) + 1;
        runner.tenths = static_cast<int>(std::floor(runner.time + 0.5));
      }
      const Runner& winner = race.runners[order[0]];
      for (std::size_t p = 0; p < order.size(); ++p) {
        Runner& runner = race.runners[order[p]];
        runner.margin = p == 0
                            ? (order.size() > 1 ? race.runners[order[1]].tenths - winner.tenths : 0)
                            : runner.tenths - winner.tenths;
      }
      raceFile += raceRecord(day, race);
      resultFile += resultRecord(day, race);

      // What the race did to its runners.
      for (std::size_t p = 0; p < order.size(); ++p) {
        const Runner& runner = race.runners[order[p]];
        const int h = runner.horse;
        Horse& horse = horses_[static_cast<std::size_t>(h)];
        const std::string& other =
            horses_[static_cast<std::size_t>(
                        race.runners[order[p == 0 && order.size() > 1 ? 1 : 0]].horse)]
                .id;
        std::string block = pastBlock(day, race, runner, other);
        pastLayout::kHorseNumber.put(block, digits(static_cast<long long>(order[p]) + 1, 2));
        pastLayout::kFigure.put(block, digits(horse.bodyWeight, 3));
        horse.past.insert(horse.past.begin(), std::move(block));
        if (horse.past.size() > kMaxPast) horse.past.pop_back();

        removeFromPool(h);
        if (horse.level == 0)
          horse.level = p == 0 ? 2 : 1;
        else if (p == 0 && horse.level < 5)
          horse.level = horse.group == kJumper ? 5 : horse.level + 1;
        horse.form = 0.6 * horse.form + 0.56 * random_.normal();
        if (horse.group == kTwoYearOld || horse.group == kThreeYearOld) horse.speed -= 0.3;
        horse.bodyWeight = std::clamp(horse.bodyWeight + 2 * random_.between(-3, 3), 380, 560);
        horse.nextFree = day.dayNumber + 7 * restWeeks(random_);
        if (random_.chance(horse.group == kOlder || horse.group == kJumper ? 0.04 : 0.01))
          horse.retired = true;
        else
          addToPool(h);
      }
      dayStarts += n;
      summary->races += 1;
    }
    summary->starts += dayStarts;

    const std::string code = meetingCode(day);
    const CivilDate date = civilDate(day.dayNumber);
    const DosTime stamp{date.year, date.month, date.day, 18, 0};
    writeLzhArchive(outputDirectory + "/" + code + ".LZH",
                    {{"JRA#UMAJ.DAT", horseFile, stamp},
                     {"JRA#DEN1.DAT", raceFile, stamp},
                     {"JRA#SEI1.DAT", resultFile, stamp}},
                    options_.method);
    summary->meetingCodes.push_back(code);
    if (report) {
      char line[96];
      std::snprintf(line, sizeof line,
                    "%s.LZH  course %02d  %04d-%02d-%02d  %2d races  %3d runners", code.c_str(),
                    day.course, date.year, date.month, date.day, static_cast<int>(card.size()),
                    dayStarts);
      report(line);
    }
  }

  std::string jockeyFile;
  for (const Jockey& jockey : jockeys_) jockeyFile += jockeyRecord(jockey);
  const CivilDate last = civilDate(schedule_.back().dayNumber);
  writeLzhArchive(outputDirectory + "/KISI.LZH",
                  {{"JRA#KISI.DAT", jockeyFile, {last.year, last.month, last.day, 18, 0}}},
                  options_.method);
  summary->horses = static_cast<int>(horses_.size());
  summary->jockeys = static_cast<int>(jockeys_.size());
}

// The host path of a system path of the drive, names matched without case
// as the system matches them.
std::string onDrive(const std::string& drive, std::string_view systemPath) {
  RealFileSystem fs;
  return Drive(fs, drive).hostPath(systemPath).value_or(drive);
}

// The table of --ktime, else the drive's installed \TAVI\KTIME.DAT; the
// world is raced to it, so without one there is no world.
StandardTimes loadStandardTimes(const SampleOptions& options, std::string* source) {
  const std::string path =
      options.ktime.empty() ? onDrive(options.drive, kStandardTimesPath) : options.ktime;
  const std::string hint = " (give --ktime FILE, such as the shipped data/KTIME.DAT)";
  std::string text;
  RealFileSystem fs;
  if (fs.readFile(path, &text) != 0)
    throw std::invalid_argument("cannot read the standard times " + path + hint);
  StandardTimes table = StandardTimes::parse(text);
  if (table.empty()) throw std::invalid_argument("no standard time in " + path + hint);
  *source = path;
  return table;
}

bool parseInteger(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

std::string usageText() {
  return "usage: tavisample --drive DIR [--seed N] [--days N] [--courses N]\n"
         "                  [--races-per-day N] [--runners-per-race N | --starts N]\n"
         "                  [--ktime FILE] [--year YY] [--stored]\n"
         "Writes DIR/JRA-VAN/<meeting code>.LZH for every race day and DIR/JRA-VAN/KISI.LZH.\n"
         "  --seed N              world seed (default 1)\n"
         "  --days N              race days, one course on one date (default 6)\n"
         "  --courses N           courses racing, 1 to 10 (default 3: 05, 08, 03)\n"
         "  --races-per-day N     1 to 12 (default 12)\n"
         "  --runners-per-race N  1 to 18 in every race (default: 8 to 18 drawn)\n"
         "  --starts N            total runners, spread over the races (8 to 18 each)\n"
         "  --ktime FILE          standard times (default DIR/TAVI/KTIME.DAT; a table is\n"
         "                        required, such as the shipped data/KTIME.DAT)\n"
         "  --year YY             season, 94 to 99 (default 95)\n"
         "  --stored              store the archive members uncompressed (-lh0-)\n";
}

std::string parseCommandLine(const std::vector<std::string>& args, SampleOptions* options) {
  bool haveRunners = false, haveStarts = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "--stored") {
      options->method = LzhMethod::kStored;
      continue;
    }
    if (flag == "--help" || flag == "-h") return "help";
    if (i + 1 >= args.size()) return "missing value after " + flag;
    const std::string& value = args[++i];
    long long n = 0;
    if (flag == "--drive") {
      options->drive = value;
    } else if (flag == "--ktime") {
      options->ktime = value;
    } else if (flag == "--seed") {
      if (!parseInteger(value, 0, 999999999999999999LL, &n)) return "bad --seed: " + value;
      options->seed = static_cast<uint64_t>(n);
    } else if (flag == "--days") {
      if (!parseInteger(value, 1, 3600, &n)) return "--days must be 1 to 3600: " + value;
      options->days = static_cast<int>(n);
    } else if (flag == "--courses") {
      if (!parseInteger(value, 1, 10, &n)) return "--courses must be 1 to 10: " + value;
      options->courses = static_cast<int>(n);
    } else if (flag == "--races-per-day") {
      if (!parseInteger(value, 1, 12, &n)) return "--races-per-day must be 1 to 12: " + value;
      options->racesPerDay = static_cast<int>(n);
    } else if (flag == "--runners-per-race") {
      if (!parseInteger(value, 1, 18, &n)) return "--runners-per-race must be 1 to 18: " + value;
      options->runnersPerRace = static_cast<int>(n);
      haveRunners = true;
    } else if (flag == "--starts") {
      if (!parseInteger(value, 1, 100000000, &n)) return "bad --starts: " + value;
      options->starts = n;
      haveStarts = true;
    } else if (flag == "--year") {
      if (!parseInteger(value, 94, 99, &n)) return "--year must be 94 to 99: " + value;
      options->year = static_cast<int>(n);
    } else {
      return "unknown option " + flag;
    }
  }
  if (options->drive.empty()) return "--drive DIR is required";
  if (haveRunners && haveStarts) return "give --runners-per-race or --starts, not both";
  return {};
}

SampleSummary generateSample(const SampleOptions& options, const DayReport& report) {
  if (options.year < 94 || options.year > 99) throw std::invalid_argument("year must be 94 to 99");
  if (options.courses < 1 || options.courses > 10)
    throw std::invalid_argument("courses must be 1 to 10");
  if (options.racesPerDay < 1 || options.racesPerDay > 12)
    throw std::invalid_argument("races per day must be 1 to 12");
  if (options.runnersPerRace < 0 || options.runnersPerRace > kMaxRunners)
    throw std::invalid_argument("runners per race must be 1 to 18");
  SampleSummary summary;
  StandardTimes times = loadStandardTimes(options, &summary.standardTimes);

  std::vector<int> courses;
  for (int course : kCoursePreference)
    if (static_cast<int>(courses.size()) < options.courses && times.hasCourse(course))
      courses.push_back(course);
  if (courses.empty()) throw std::invalid_argument("the standard times name no course");
  std::vector<RaceDay> schedule = makeSchedule(1900 + options.year, options.days, courses);

  if (options.starts > 0) {
    const long long races = static_cast<long long>(schedule.size()) * options.racesPerDay;
    if (options.starts < kMinRunners * races || options.starts > kMaxRunners * races)
      throw std::invalid_argument("--starts must be between 8 and 18 runners per race (" +
                                  std::to_string(kMinRunners * races) + " to " +
                                  std::to_string(kMaxRunners * races) + ")");
  }

  std::error_code error;
  std::filesystem::create_directories(options.drive, error);
  const std::string output = onDrive(options.drive, withoutClosingSeparator(kArchiveDirectory));
  std::filesystem::create_directories(output, error);
  if (!std::filesystem::is_directory(output)) throw std::runtime_error("cannot create " + output);

  World world(options, std::move(times), std::move(schedule));
  world.run(output, &summary, report);
  return summary;
}

}  // namespace tavi::sample
