// The sample data generator: a small, consistent world of horses and
// jockeys racing through one season, written as the JRA-VAN data service
// would deliver it. For every race day (one course on one date) it writes
// DRIVE/JRA-VAN/<meeting code>.LZH holding JRA#UMAJ.DAT (one horse record
// per runner, as known before the day), JRA#DEN1.DAT (the race card) and
// JRA#SEI1.DAT (the day's results), and once DRIVE/JRA-VAN/KISI.LZH with
// JRA#KISI.DAT (every jockey). The world is made day by day; only the
// horses and jockeys stay in memory, each day's files are written and
// dropped. The same options and seed give the same bytes.
//
// Time model (README.md has the reasoning). A runner's time in tenths is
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
// with sd 0.8. A new horse's speed is its class adjustment + 2.0 + normal
// sd 1.5, which puts the typical winner of a class race near its standard
// time: a horse that runs the standard time scores 80, the winners of a
// class about 80 and its average runner in the low to mid 70s (the track
// variants are measured from the winners). Two- and three-year-olds
// improve by 0.3 per race. Jump races (race types 18 and 19, which the
// system skips) use a model of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/lzh_writer.h"

namespace tavi::sample {

/// How the generator packs its archives (GeneratorOptions::method).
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
  int year = 95;           // two digits, 94..99
  LzhMethod method = LzhMethod::kLh5;
};

struct SampleSummary {
  std::vector<std::string> meetingCodes;  // in the order of the race days
  long long races = 0;
  long long starts = 0;
  int horses = 0;
  int jockeys = 0;
  std::string standardTimes;  // where the standard times came from
};

/// Fills `options` from the arguments after the program name. Returns an
/// error message, or the empty text when they are valid.
std::string parseCommandLine(const std::vector<std::string>& args, SampleOptions* options);

/// The usage text for the command line.
std::string usageText();

/// Receives one line per race day written (meeting code, course, date,
/// races, runners).
using DayReport = std::function<void(const std::string& line)>;

/// Generates the world and writes its archives. Throws std::invalid_argument
/// for options that cannot be met (also for standard times that cannot be
/// read or hold no usable line) and std::runtime_error when a file cannot
/// be written.
SampleSummary generateSample(const SampleOptions& options, const DayReport& report = {});

}  // namespace tavi::sample
