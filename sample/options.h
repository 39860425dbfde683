// The options of a sample world and the command line that sets them. Each
// option is one row of the table in options.cpp (flag, range, help line,
// setter), which both the parser and the usage text read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/testing/lzh_writer.h"

namespace tavi::sample {

/// How the generator packs its archives (SampleOptions::method).
using tavi::LzhMethod;

struct SampleOptions {
  std::string drive;  // host directory standing for the drive
  uint64_t seed = 1;
  int days = 6;     // race days
  int courses = 3;  // courses racing in the season
  int racesPerDay = 12;
  int runnersPerRace = 0;  // 0: drawn per race, 8 to 18
  long long starts = 0;    // 0: no target; else the total number of runners
  std::string ktime;       // empty: DRIVE/TAVI/KTIME.DAT; a table is required
  int year = 95;           // two digits, 86..99 (1986 to 1999) or 00..30 (2000 to 2030)
  LzhMethod method = LzhMethod::kLh5;
  // Harder worlds (README.md, "Harder worlds"); off, the world is as before.
  double jockeyEffect = 0;       // sd of the jockeys' ability, tenths per 1000 m
  bool goingByDistance = false;  // the day's going grows with the distance
  bool handicap = false;         // handicap weights follow ability
};

/// True for the two digits of a first season: 86 to 99 or 00 to 30.
bool isSampleYear(int twoDigits);
/// The year in full of two digits of a first season: 86 is 1986, 05 2005.
int fullYear(int twoDigits);

/// Fills `options` from the arguments after the program name. Returns an
/// error message, "help" for --help, or the empty text when they are valid.
std::string parseCommandLine(const std::vector<std::string>& args, SampleOptions* options);

/// The usage text for the command line.
std::string usageText();

}  // namespace tavi::sample
