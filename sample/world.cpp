/*
 * Simulates the sample world day by day and hands each scheduled day's records to a sink. run
 * first races some warm-up years without records, then the schedule, both through raceThrough,
 * which calls raceDay and runRace. Horses live in one growing vector and are named by index;
 * pools_ holds the indices of the active ones by group and level. A race draws its field from the
 * pools, runs, is recorded, and only then changes its horses. The order of random draws is part of
 * the result: moving or adding one on a shared stream changes the world that a seed gives.
 */
#include "sample/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "payouts/takeout.h"
#include "sample/calendar.h"
#include "sample/early_odds.h"
#include "sample/later_pools.h"
#include "sample/market.h"

namespace tavi::sample {

// Names and history fork from random_, which advances it. The market and odds streams fork from
// fresh generators of the same seed and leave random_ alone. The salts keep the streams apart, so
// each needs its own number. The schedule argument is moved from, so later code must read
// schedule_.
World::World(const SampleOptions& options, StandardTimes times, std::vector<RaceDay> schedule)
    : options_(options),
      times_(std::move(times)),
      schedule_(std::move(schedule)),
      random_(options.seed),
      nameRandom_(random_.fork(1)),
      historyRandom_(random_.fork(2)),
      marketRandom_(Random(options.seed).fork(4)),
      oddsRandom_(Random(options.seed).fork(5)),
      fieldSizes_(options.runnersPerRace, options.starts,
                  static_cast<long long>(schedule_.size()) * options.racesPerDay) {
  fullYear_ = fullYear(options.year);
  // Needs a schedule of at least one day, which makeSchedule ensures by throwing otherwise.
  firstDay_ = schedule_.front().dayNumber;
  for (int course = 1; course <= 10; ++course)
    if (times_.hasCourse(course)) usableCourses_.push_back(course);
  // Comes last because it reads schedule_ and fullYear_.
  makeJockeys();
}

// perDate is the longest run of equal dates, which relies on the schedule being in date order.
// Three courses on a date would need 22 * 3 + 20 = 86 riders, so the roster stays at 240; even ten
// need exactly 240.
void World::makeJockeys() {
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
    // Codes are the index plus one, so jockeys_[0] is "0001". Birth days stop at 28, which exists
    // in every month.
    jockeys_.push_back(Jockey{digits(i + 1, 4), nameMaker_.jockeyName(random),
                              digits(born % 100, 2) + digits(random.between(1, 12), 2) +
                                  digits(random.between(1, 28), 2)});
  }
  if (options_.jockeyEffect > 0) {
    // Drawn from a fork of the local stream, so turning the effect on does not shift random_.
    Random abilities = random.fork(7);
    for (Jockey& jockey : jockeys_) jockey.ability = options_.jockeyEffect * abilities.normal();
  }
}

// The horse's group and level select the pool, so both must be final before this call.
void World::addToPool(int h) {
  Horse& horse = horses_[static_cast<std::size_t>(h)];
  auto& pool = pools_[poolIndex(horse.group, horse.level)];
  horse.poolSlot = static_cast<int>(pool.size());
  pool.push_back(h);
}
// Removes in constant time by moving the pool's last horse into the gap: taking 4 out of {4, 9, 7}
// leaves {7, 9}. The horse must be in a pool, and its group and level must still be those it was
// added under. The slot is cleared last, so that the steps also work when the horse is itself the
// last one.
void World::removeFromPool(int h) {
  Horse& horse = horses_[static_cast<std::size_t>(h)];
  auto& pool = pools_[poolIndex(horse.group, horse.level)];
  const int last = pool.back();
  pool[static_cast<std::size_t>(horse.poolSlot)] = last;
  horses_[static_cast<std::size_t>(last)].poolSlot = horse.poolSlot;
  pool.pop_back();
  horse.poolSlot = -1;
}

// Returns the new horse's index. The push_back can move the whole vector, so no reference to a
// Horse may be held across this call.
int World::newHorse(Group group, int level, int today, Random& random) {
  Horse horse;
  const int age = group == kTwoYearOld     ? 2
                  : group == kThreeYearOld ? 3
                  : group == kOlder        ? random.between(4, 7)
                                           : random.between(4, 8);
  horse.born = civilDate(today).year - age;
  // Eight characters: birth year 1991 and serial 42 give "91000042". The serial never restarts, so
  // it tells horses of the same birth year apart.
  horse.id = digits(horse.born % 100, 2) + digits(++serial_, 6);
  horse.name = nameMaker_.horseName(nameRandom_);
  horse.group = group;
  horse.level = level;
  // On the scale of tenths per 1000 m, so a smaller speed is a faster horse.
  horse.speed =
      adjustmentOf(raceTypeOfGroup(group), level) + kFieldOffset + kAbilitySpread * random.normal();
  horse.form = 0.7 * random.normal();
  horse.prefersDirt = random.chance(0.45);
  horse.bestDistance = 100 * random.between(group == kJumper ? 28 : 11, group == kJumper ? 34 : 26);
  horse.filly = group != kJumper && random.chance(0.4);
  horse.bodyWeight = 2 * random.between(205, 260);
  // Lets the horse run on the very day it comes in.
  horse.nextFree = today;
  // A level 0 horse is about to make its debut and so gets no past races.
  if (level >= 1) inventHistory(horse, std::min(today, firstDay_), historyRandom_);
  horses_.push_back(std::move(horse));
  const int h = static_cast<int>(horses_.size()) - 1;
  addToPool(h);
  return h;
}

// A history of up to five races before `before` (the day the horse comes
// in, or the first day of the world if that is earlier), so that a horse
// that comes in has past races too. Races before the first day have no
// results archive, so no track variant is ever found for them.
void World::inventHistory(Horse& horse, int before, Random& random) {
  const int runs = horse.level == 1 ? random.between(1, 3) : random.between(2, kMaxPast);
  // The most recent race: a week to a month before `before`, on a Saturday
  // or Sunday.
  int date = before - 7 * random.between(1, 4);
  while (weekday(date) != 0) --date;
  // The date is a Sunday at this point; half of the time it moves to the Saturday. Later steps are
  // whole weeks, so the day of the week stays the same for the entire history.
  if (random.chance(0.5)) --date;
  // Such a horse reached its level by winning its latest race. At level 3, its past races are set
  // at level 2 and the newest one is a win.
  const bool promotedLast = horse.level >= 2 && random.chance(0.5);
  // Runs from the newest race to the oldest, which is the order that past and readings are kept
  // in.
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
    // The oldest race of a level 1 horse that is no jumper is its debut, run at level 0.
    const bool debut = k == runs - 1 && horse.level == 1 && horse.group != kJumper;
    if (debut) level = 0;
    // Types 13 and 14 start at level 2: an older horse of level 2 that was promoted last would
    // otherwise get a race at level 1.
    if (type >= 13 && type <= 14) level = std::max(level, 2);
    // Jump races know two levels only, 1 and 5.
    if (type >= 18) level = level <= 1 ? 1 : 5;

    Race race;
    race.type = type;
    race.condition = conditionForLevel(type, level);
    race.level = level;
    race.classCode = classCodeOf(type, race.condition);
    race.modelClass = race.classCode;
    race.number = random.between(1, 12);
    // A course of the calendar racing that day.
    std::vector<RaceDay> racing;
    // The calendar names courses that the world itself need not race at; those without any
    // standard time are dropped.
    for (const RaceDay& held : raceDaysOn(date))
      if (std::find(usableCourses_.begin(), usableCourses_.end(), held.course) !=
          usableCourses_.end())
        racing.push_back(held);
    // Ends the history instead of skipping a date, so a horse may come out with fewer races than
    // drawn, or none.
    if (racing.empty()) break;
    bool found = false;
    RaceDay day{};
    // A course with standard times may still lack this class, so the course is drawn again up to
    // six times.
    for (int attempt = 0; attempt < 6 && !found; ++attempt) {
      day =
          racing[static_cast<std::size_t>(random.between(0, static_cast<int>(racing.size()) - 1))];
      found = chooseTrack(race, day.course, random, horse.prefersDirt);
    }
    if (!found) break;
    const int field = random.between(kMinRunners, 16);
    const bool won = k == 0 && promotedLast;
    // The horse is not in horses_ yet, so its index is a filler 0.
    Runner runner{0, random.between(0, static_cast<int>(jockeys_.size()) - 1)};
    runner.weight = weightFor(race, horse, random);
    const double going = drawGoing(random);
    runner.tenths = static_cast<int>(runTime(race, horse, runner.weight, going, random) + 0.5);
    // Apart from the promoting win, an invented race is never won.
    runner.position = won ? 1 : random.between(2, field);
    runner.margin = won ? random.between(0, 8) : random.between(1, 10 + 3 * runner.position);
    runner.bracket = random.between(1, 8);
    // Only the number of runners is set; the entries stay blank.
    race.runners.resize(static_cast<std::size_t>(field));
    std::string block =
        pastBlock(day, race, runner, jockeys_[static_cast<std::size_t>(runner.jockey)].code,
                  std::string(8, ' '));
    // pastBlock leaves the horse number and the figure to its caller.
    pastLayout::kHorseNumber.put(block, digits(random.between(1, field), 2));
    pastLayout::kFigure.put(block, digits(horse.bodyWeight + 2 * random.between(-4, 4), 3));
    horse.past.push_back(std::move(block));
    horse.readings.push_back(readingOf(race, runner.tenths, runner.weight, runner.position,
                                       runner.margin, going, aptitudeOf(race, horse)));
  }
}

// Fills the tag, distance, track code and standard time; the type and modelClass must be set
// before. When the course has no track for the class it returns false and leaves the race
// unchanged.
bool World::chooseTrack(Race& race, int course, Random& random, bool prefersDirt) {
  if (race.type >= 18) {
    static const int kJumpDistances[] = {2750, 2900, 3000, 3100, 3200, 3300, 3390};
    // Jump races do not consult the standard times, so they can be held at any course. An empty
    // tag marks them, and the standard is computed: 3000 m gives 1980 tenths.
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
  // With no track on the drawn surface, any track of the class will do.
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

std::vector<Race> World::makeCard(const RaceDay& day) {
  const CivilDate date = civilDate(day.dayNumber);
  const bool young = date.month >= 6;
  std::vector<Race> card;
  for (int r = 1; r <= options_.racesPerDay; ++r) {
    // Spreads a shorter card over the twelve slots of a full one: six races use slots 0, 2, 4, 6,
    // 8 and 10.
    const int slot = (r - 1) * 12 / options_.racesPerDay;
    Race race;
    race.number = r;
    bool found = false;
    // Each attempt draws the class afresh and overwrites the fields that depend on it.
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
      // The letter gives the race type: 'A' is 11 and 'D' is 14. Type 11 is passed over before
      // June.
      race.type = 11 + (code[0] - 'A');
      if (race.type == 11 && !young) continue;
      race.condition = conditionOfClass(code);
      race.classCode = code;
      race.modelClass = code;
      race.level = levelOfCondition(race.condition);
      found = chooseTrack(race, day.course, random_, random_.chance(0.45));
    }
    if (!found)
      throw std::invalid_argument("no standard times for course " + digits(day.course, 2));

    // Type 1 is the handicap that runRace looks for. Conditions 10 and 16 always get it, yet the
    // chance is drawn first even for them; testing the condition first would shift all later
    // draws.
    if (race.level <= 1 || race.type >= 18)
      race.weightType = race.level <= 1 ? 3 : 2;
    else if (race.level == 5 || race.condition == 10 || race.condition == 16)
      race.weightType =
          random_.chance(0.35) || race.condition == 10 || race.condition == 16 ? 1 : 2;
    else
      race.weightType = 2;
    // Only one flat race of a Sunday can be graded: race 11, or the last race of a card shorter
    // than 11.
    if (race.level == 5 && race.type < 18 &&
        r == (options_.racesPerDay >= 11 ? 11 : options_.racesPerDay) &&
        weekday(day.dayNumber) == 0) {
      const double u = random_.uniform();
      // The bounds are cumulative: 3% for 'A', 7% for 'B', 18% for 'C' and no grade for the rest.
      race.grade = u < 0.03 ? 'A' : u < 0.10 ? 'B' : u < 0.28 ? 'C' : ' ';
      if (race.grade != ' ') race.weightType = race.grade == 'C' && random_.chance(0.4) ? 1 : 4;
    }
    const bool special = race.level == 5 || race.grade != ' ' ||
                         (race.level >= 3 && race.type < 18 && random_.chance(0.6));
    race.name = special ? nameMaker_.specialRaceName(date.month, random_)
                        : conditionRaceName(race.type, race.condition);
    // Starts at 10:00 with 30 minutes between races and a further 20 from race 6 on. Race 6 is at
    // 600 + 150 + 20 = 770 minutes, stored as 1250.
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
  // picked may already hold runners, as when a type 13 race calls twice, so the target counts from
  // its present size.
  const std::size_t wanted = picked.size() + static_cast<std::size_t>(count);
  auto usable = [&](int h) {
    const Horse& horse = horses_[static_cast<std::size_t>(h)];
    return horse.nextFree <= today && std::find(picked.begin(), picked.end(), h) == picked.end();
  };
  // Blocks the horse for the rest of the date; runRace sets its real rest after the race.
  auto take = [&](int h) {
    picked.push_back(h);
    horses_[static_cast<std::size_t>(h)].nextFree = today + 1;
  };
  if (level >= 1) {
    for (int l = level; l >= 1 && picked.size() < wanted; --l) {
      const auto& pool = pools_[poolIndex(group, l)];
      if (pool.empty()) continue;
      const int size = static_cast<int>(pool.size());
      // Random probes are cheap but can miss free horses. The scan after them starts at a random
      // slot and visits each horse once, so nobody available is overlooked.
      for (int probe = 0; probe < 2 * count && picked.size() < wanted; ++probe) {
        const int h = pool[static_cast<std::size_t>(random_.between(0, size - 1))];
        if (usable(h)) take(h);
      }
      const int start = random_.between(0, size - 1);
      for (int i = 0; i < size && picked.size() < wanted; ++i) {
        const int h = pool[static_cast<std::size_t>((start + i) % size)];
        if (usable(h)) take(h);
      }
      // Because of this, lower classes are reached only by two-year-olds or when the class's own
      // pool is empty.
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

void World::run(const DaySink& sink) {
  // The years before the first day, raced without records or payouts, so
  // that the first day's horses have come up through the classes and the
  // retirements as the horses of every later year have.
  std::vector<int> courses;
  for (const RaceDay& day : schedule_)
    if (std::find(courses.begin(), courses.end(), day.course) == courses.end())
      courses.push_back(day.course);
  std::vector<RaceDay> warmUp;
  // Whole weeks keep the day of the week of the first day.
  const int from = firstDay_ - 7 * 52 * kWarmUpYears;
  for (int year = civilDate(from).year; year <= civilDate(firstDay_).year; ++year)
    for (const RaceDay& day : raceDaysOfYear(year))
      if (day.dayNumber >= from && day.dayNumber < firstDay_ &&
          std::find(courses.begin(), courses.end(), day.course) != courses.end())
        warmUp.push_back(day);
  // Starting from the year of the first warm-up date keeps newYear from running for that year.
  // raceThrough updates the variable, so the second call notices a change of year between warm-up
  // and schedule.
  int previousYear = warmUp.empty() ? civilDate(firstDay_).year : civilDate(from).year;
  raceThrough(warmUp, nullptr, previousYear);
  raceThrough(schedule_, &sink, previousYear);
}

void World::raceThrough(const std::vector<RaceDay>& days, const DaySink* sink, int& previousYear) {
  // Warm-up fields have their own sizes, so they use up nothing of the total set by --starts.
  FieldSizes warmUpSizes(options_.runnersPerRace, 0, 0);
  int dateIndex = -1;
  int previousDate = -1;
  std::vector<int> dateCourses;
  for (const RaceDay& day : days) {
    // The days must come grouped by date: the courses of a date are collected once, when it
    // begins.
    if (day.dayNumber != previousDate) {
      ++dateIndex;
      previousDate = day.dayNumber;
      dateCourses.clear();
      for (const RaceDay& other : days)
        if (other.dayNumber == day.dayNumber) dateCourses.push_back(other.course);
    }
    const int courseSlot = static_cast<int>(
        std::find(dateCourses.begin(), dateCourses.end(), day.course) - dateCourses.begin());
    const int coursesToday = static_cast<int>(dateCourses.size());
    // The jockeys riding at this course today: a share of all, so that no
    // jockey rides at two courses on one date.
    std::vector<int> riders;
    // Each date shifts the shares by one. With three courses, jockeys 0, 3, 6 and so on ride at
    // the first course on one date and at the second on the next such date.
    for (int j = 0; j < static_cast<int>(jockeys_.size()); ++j)
      if ((j + dateIndex) % coursesToday == courseSlot) riders.push_back(j);
    const int year = civilDate(day.dayNumber).year;
    // Comes before the day is raced, so that its fields are picked from the new age groups.
    if (year != previousYear) newYear(day.dayNumber);
    previousYear = year;
    if (sink == nullptr) {
      warmUp_ = &warmUpSizes;
      raceDay(day, std::move(riders), nullptr);
      // warmUp_ points to a local of this function and must not outlive it; a null pointer also
      // makes runRace use fieldSizes_ again.
      warmUp_ = nullptr;
      continue;
    }
    DayFiles files;
    raceDay(day, std::move(riders), &files);
    (*sink)(day, files);
  }
}

// A retired horse keeps its id (the past races of others name it), not its
// records.
void World::retire(Horse& horse) {
  // The entry stays in horses_, so indices remain valid. The caller must have taken the horse out
  // of its pool.
  horse.retired = true;
  horse.past = {};
  horse.readings = {};
}

// The first race day of a year: the older horses and jumpers too old or not
// raced for long retire, two-year-olds become three-year-olds and
// three-year-olds join the older horses, whose races begin at 5 million yen;
// each keeps its ability relative to the runners of its new group.
void World::newYear(int today) {
  // Retirement is a pass of its own, before the younger horses move up, so three-year-olds joining
  // the older group are not judged in the same year.
  for (int h = 0; h < static_cast<int>(horses_.size()); ++h) {
    Horse& horse = horses_[static_cast<std::size_t>(h)];
    if (horse.retired || (horse.group != kOlder && horse.group != kJumper)) continue;
    if (retiresAtNewYear(civilDate(today).year - horse.born, horse.lastRaced, today)) {
      removeFromPool(h);
      retire(horse);
    }
  }
  for (int h = 0; h < static_cast<int>(horses_.size()); ++h) {
    Horse& horse = horses_[static_cast<std::size_t>(h)];
    if (horse.retired || (horse.group != kTwoYearOld && horse.group != kThreeYearOld)) continue;
    // Must come before the group and level change, since they name the pool to remove from.
    removeFromPool(h);
    const double before = adjustmentOf(raceTypeOfGroup(horse.group), horse.level);
    horse.group = horse.group == kTwoYearOld ? kThreeYearOld : kOlder;
    if (horse.group == kOlder) horse.level = std::max(horse.level, 2);
    // A horse matures with its age group: it keeps its place within it.
    const double matured = adjustmentOf(raceTypeOfGroup(horse.group), horse.level) - before;
    horse.speed += matured;
    // Past readings shift with the speed, so they stay comparable with it: if the adjustment falls
    // from 6 to 2, both drop by 4.
    for (PastReading& reading : horse.readings) reading.matured += matured;
    addToPool(h);
  }
}

void World::raceDay(const RaceDay& day, std::vector<int> riders, DayFiles* files) {
  // One going per surface holds for the whole day. Jump races, with their empty tag, use the turf
  // going.
  const double goingTurf = drawGoing(random_);
  const double goingDirt = drawGoing(random_);
  std::vector<Race> card = makeCard(day);
  for (Race& race : card) {
    const bool dirt = !race.tag.empty() && race.tag[0] == 'D';
    runRace(day, race, riders, dirt ? goingDirt : goingTurf, files);
    if (files == nullptr) continue;
    ++files->raceCount;
    files->starts += static_cast<int>(race.runners.size());
  }
}

void World::runRace(const RaceDay& day, Race& race, std::vector<int>& riders, double going,
                    DayFiles* files) {
  // The field.
  const int n = std::min((warmUp_ != nullptr ? *warmUp_ : fieldSizes_).next(random_), kMaxRunners);
  std::vector<int> picked;
  if (race.type >= 18) {
    pickRunners(kJumper, race.level, n, day.dayNumber, picked);
  } else if (race.level == 0) {
    // A debut race is filled entirely with new horses.
    const Group group = race.type == 11 ? kTwoYearOld : kThreeYearOld;
    for (int i = 0; i < n; ++i) picked.push_back(newHorse(group, 0, day.dayNumber, random_));
  } else if (race.type == 13) {
    // Each place goes to a three-year-old with chance 0.3, and older horses fill the rest.
    int threeYearOlds = 0;
    for (int i = 0; i < n; ++i) threeYearOlds += random_.chance(0.3) ? 1 : 0;
    pickRunners(kThreeYearOld, race.level, threeYearOlds, day.dayNumber, picked);
    pickRunners(kOlder, race.level, n - threeYearOlds, day.dayNumber, picked);
  } else {
    const Group group = race.type == 11 ? kTwoYearOld : race.type == 12 ? kThreeYearOld : kOlder;
    pickRunners(group, race.level, n, day.dayNumber, picked);
  }
  // Post positions in random order; jockeys distinct within the race.
  for (std::size_t i = picked.size(); i > 1; --i)
    std::swap(picked[i - 1],
              picked[static_cast<std::size_t>(random_.between(0, static_cast<int>(i) - 1))]);
  const std::vector<int> brackets = bracketNumbers(n);
  for (int i = 0; i < n; ++i) {
    // A partial shuffle: place i takes a rider from those not yet used, so no jockey rides twice
    // in a race. There must be at least n riders.
    const int pick = random_.between(i, static_cast<int>(riders.size()) - 1);
    std::swap(riders[static_cast<std::size_t>(i)], riders[static_cast<std::size_t>(pick)]);
    Runner runner{picked[static_cast<std::size_t>(i)], riders[static_cast<std::size_t>(i)]};
    runner.bracket = brackets[static_cast<std::size_t>(i)];
    runner.weight = weightFor(race, horses_[static_cast<std::size_t>(runner.horse)], random_);
    race.runners.push_back(runner);
    if (files != nullptr) {
      Horse& horse = horses_[static_cast<std::size_t>(runner.horse)];
      // Written before the race is run, so the record holds earlier races only.
      files->horses += horseRecord(horse);
      // Counts each horse once, at its first recorded race.
      ranInWorld_ += horse.ranInWorld ? 0 : 1;
      horse.ranInWorld = true;
    }
  }

  // Replaces weights already drawn by weightFor, so the draws are the same with the option on or
  // off. Place 0 is the horse with the lowest speed figure, the best one.
  if (options_.handicap && race.weightType == 1) {
    std::vector<std::size_t> byAbility(race.runners.size());
    for (std::size_t i = 0; i < byAbility.size(); ++i) byAbility[i] = i;
    auto speed = [&](std::size_t i) {
      return horses_[static_cast<std::size_t>(race.runners[i].horse)].speed;
    };
    std::stable_sort(byAbility.begin(), byAbility.end(),
                     [&](std::size_t a, std::size_t b) { return speed(a) < speed(b); });
    for (std::size_t place = 0; place < byAbility.size(); ++place) {
      Runner& runner = race.runners[byAbility[place]];
      runner.weight =
          handicapWeight(baseWeight(race, horses_[static_cast<std::size_t>(runner.horse)]), place,
                         byAbility.size());
    }
  }

  // The race.
  going = raceGoing(going, race.distance, options_.goingByDistance);
  for (Runner& runner : race.runners)
    runner.time =
        runTime(race, horses_[static_cast<std::size_t>(runner.horse)], runner.weight, going,
                random_, jockeys_[static_cast<std::size_t>(runner.jockey)].ability);
  std::vector<std::size_t> order(race.runners.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indices by the unrounded time, leaving the runners where they are. Times of 954.6 and
  // 955.3 both become 955 tenths but keep places 1 and 2.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return race.runners[a].time < race.runners[b].time;
  });
  for (std::size_t p = 0; p < order.size(); ++p) {
    Runner& runner = race.runners[order[p]];
    runner.position = static_cast<int>(p) + 1;
    runner.tenths = static_cast<int>(std::floor(runner.time + 0.5));
  }
  const Runner& winner = race.runners[order[0]];
  // Needs a loop of its own because the rounded times must all be known first. With 955, 957 and
  // 960 the margins are 2, 2 and 5: the winner gets its lead over the second, and a lone runner
  // gets 0.
  for (std::size_t p = 0; p < order.size(); ++p) {
    Runner& runner = race.runners[order[p]];
    runner.margin = p == 0 ? (order.size() > 1 ? race.runners[order[1]].tenths - winner.tenths : 0)
                           : runner.tenths - winner.tenths;
  }
  // Has to precede the updates below, or the market would already see today's result in the
  // horses' readings.
  if (files != nullptr) recordRace(day, race, *files);

  // What the race did to its runners.
  for (std::size_t p = 0; p < order.size(); ++p) {
    const Runner& runner = race.runners[order[p]];
    const int h = runner.horse;
    Horse& horse = horses_[static_cast<std::size_t>(h)];
    // The winner's block names the second and all others name the winner; a lone runner names
    // itself.
    const std::string& other =
        horses_[static_cast<std::size_t>(
                    race.runners[order[p == 0 && order.size() > 1 ? 1 : 0]].horse)]
            .id;
    std::string block =
        pastBlock(day, race, runner, jockeys_[static_cast<std::size_t>(runner.jockey)].code, other);
    pastLayout::kHorseNumber.put(block, digits(static_cast<long long>(order[p]) + 1, 2));
    pastLayout::kFigure.put(block, digits(horse.bodyWeight, 3));
    // Newest first, with the oldest dropped beyond kMaxPast; readings follow the same order.
    horse.past.insert(horse.past.begin(), std::move(block));
    if (horse.past.size() > kMaxPast) horse.past.pop_back();
    horse.readings.insert(horse.readings.begin(),
                          readingOf(race, runner.tenths, runner.weight, runner.position,
                                    runner.margin, going, aptitudeOf(race, horse)));
    if (horse.readings.size() > kMaxPast) horse.readings.pop_back();

    // Taken out under the old level; the horse goes back in below, once its new level is settled.
    removeFromPool(h);
    // After a debut the winner goes to level 2 and the rest to 1. Later wins raise a horse by one
    // level up to 5, but a jumper goes straight to 5.
    if (horse.level == 0)
      horse.level = p == 0 ? 2 : 1;
    else if (p == 0 && horse.level < 5)
      horse.level = horse.group == kJumper ? 5 : horse.level + 1;
    // Keeps the spread of form steady: 0.56² / (1 - 0.6²) = 0.49, a deviation of 0.7, the same as
    // newHorse draws.
    horse.form = 0.6 * horse.form + 0.56 * random_.normal();
    if (horse.group == kTwoYearOld || horse.group == kThreeYearOld) {
      horse.speed -= kYoungImprovement;
      // Past readings take the same step, as in newYear.
      for (PastReading& reading : horse.readings) reading.matured -= kYoungImprovement;
    }
    horse.bodyWeight = std::clamp(horse.bodyWeight + 2 * random_.between(-3, 3), 380, 560);
    // Replaces the one-day block set when the horse was picked.
    horse.nextFree = day.dayNumber + 7 * restWeeks(random_);
    horse.lastRaced = day.dayNumber;
    if (random_.chance(retirementChance(horse.group, p, order.size())))
      retire(horse);
    else
      addToPool(h);
  }
}

// The day's records of a race that has been run, and what the public bet on
// it and the bets paid.
void World::recordRace(const RaceDay& day, const Race& race, DayFiles& files) {
  files.races += raceRecord(day, race, horses_, jockeys_);
  files.results += resultRecord(day, race, horses_, jockeys_);

  // What the public bet and the bets paid, from what it knows before the
  // race: the runners' past races, their aptitude for today's surface and
  // distance, the weights, the jockeys, and its own reading of their
  // training and of the paddock.
  std::vector<MarketRunner> market;
  const double km = race.distance / 1000.0;
  const double adjustment = adjustmentOf(race.type, race.level);
  for (std::size_t i = 0; i < race.runners.size(); ++i) {
    const Runner& runner = race.runners[i];
    const Horse& horse = horses_[static_cast<std::size_t>(runner.horse)];
    const double jockey = jockeys_[static_cast<std::size_t>(runner.jockey)].ability;
    const double aptitude = aptitudeOf(race, horse);
    // Aptitude is taken out here because it enters through certainPerKm below; otherwise it would
    // count twice.
    const double training =
        knownPerKm(race, horse, jockey) - aptitude + kTrainingError * marketRandom_.normal();
    const double form =
        horse.readings.empty() ? 0 : formFigure(horse.readings, adjustment) + jockey;
    // A null form tells a horse without past races from one whose figure happens to be 0.
    MarketRunner view = publicView(training, horse.readings.empty() ? nullptr : &form,
                                   static_cast<int>(horse.readings.size()));
    view.horseNumber = static_cast<int>(i) + 1;
    view.bracket = runner.bracket;
    // Dividing by the distance puts the weight on the per-kilometre scale: the same extra weight
    // counts half as much at 2000 m as at 1000 m.
    view.certainPerKm = aptitude + (runner.weight - kReferenceWeight) * kWeightEffect / km;
    view.position = runner.position;
    market.push_back(view);
  }
  const CivilDate date = civilDate(day.dayNumber);
  Takeouts takeouts;
  takeouts.win = takeoutOf(Pool::kWin, date.year, date.month, date.day);
  takeouts.place = takeoutOf(Pool::kPlace, date.year, date.month, date.day);
  takeouts.bracketQuinella = takeoutOf(Pool::kBracketQuinella, date.year, date.month, date.day);
  takeouts.quinella = takeoutOf(Pool::kQuinella, date.year, date.month, date.day);
  // Computed once and used for all payouts and odds, so that they agree on what the public bet.
  const std::vector<double> shares = marketWinShares(publicWinChances(market));
  for (PayoutRow& row : racePayouts(digits(race.number, 2), market, shares, takeouts))
    files.payouts.push_back(std::move(row));
  for (PayoutRow& row :
       laterPoolPayouts(digits(race.number, 2), market, shares, date.year, date.month, date.day))
    files.payouts.push_back(std::move(row));
  std::vector<int> numbers;
  for (const MarketRunner& runner : market) numbers.push_back(runner.horseNumber);
  // Draws from its own stream, so the odds do not disturb the races.
  for (OddsRow& row : earlyOdds(digits(race.number, 2), numbers, shares, takeouts.win, oddsRandom_))
    files.odds.push_back(std::move(row));
}
}  // namespace tavi::sample
