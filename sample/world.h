// The world of a sample season: the jockeys, the horses with their classes
// and rest, and the race days run one after the other. Only the horses and
// jockeys stay in memory; each day's records are handed to the caller and
// dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sample/model.h"
#include "sample/names.h"
#include "sample/options.h"
#include "sample/random.h"
#include "sample/records.h"
#include "sample/schedule.h"
#include "sample/standard_times.h"

namespace tavi::sample {

/// Receives each race day's files as soon as the day is raced.
using DaySink = std::function<void(const RaceDay& day, const DayFiles& files)>;

class World {
 public:
  /// REQUIRES: `schedule` not empty; every course of it has standard times.
  World(const SampleOptions& options, StandardTimes times, std::vector<RaceDay> schedule);
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Races every day of the schedule in order. Throws std::invalid_argument
  /// when a course's table holds no class a card can use.
  void run(const DaySink& sink);

  const std::vector<Jockey>& jockeys() const { return jockeys_; }
  /// The horses that ran on the days of the schedule.
  int horseCount() const { return ranInWorld_; }

 private:
  void makeJockeys();
  void newYear(int today);

  // ---- horses
  int newHorse(Group group, int level, int today, Random& random);
  void inventHistory(Horse& horse, int before, Random& random);
  void retire(Horse& horse);
  void addToPool(int h);
  void removeFromPool(int h);
  static std::size_t poolIndex(Group group, int level) {
    return static_cast<std::size_t>(group) * kLevels + static_cast<std::size_t>(level);
  }
  void pickRunners(Group group, int level, int count, int today, std::vector<int>& picked);

  // ---- races
  std::vector<Race> makeCard(const RaceDay& day);
  bool chooseTrack(Race& race, int course, Random& random, bool prefersDirt);
  void raceThrough(const std::vector<RaceDay>& days, const DaySink* sink, int& previousYear);
  void raceDay(const RaceDay& day, std::vector<int> riders, DayFiles* files);
  void runRace(const RaceDay& day, Race& race, std::vector<int>& riders, double going,
               DayFiles* files);
  void recordRace(const RaceDay& day, const Race& race, DayFiles& files);

  const SampleOptions& options_;
  StandardTimes times_;
  std::vector<RaceDay> schedule_;
  Random random_;
  Random nameRandom_;
  Random historyRandom_;
  Random marketRandom_;  // the public's view of the runners, apart from the race
  Random oddsRandom_;    // the odds before the start, apart from the final market
  NameMaker nameMaker_;
  int fullYear_;
  int firstDay_;
  std::vector<int> usableCourses_;
  std::vector<Jockey> jockeys_;
  std::vector<Horse> horses_;
  std::vector<std::vector<int>> pools_ = std::vector<std::vector<int>>(kGroupCount * kLevels);
  FieldSizes fieldSizes_;
  FieldSizes* warmUp_ = nullptr;  // the field sizes of the years before the first day
  int serial_ = 0;
  int ranInWorld_ = 0;
};

}  // namespace tavi::sample
