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
// The pieces: options.h (what a world is asked to be), model.h (its horses,
// races and how they run), world.h (the season raced day by day), records.h
// (the bytes written) and schedule.h (which course races on which date).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sample/options.h"

namespace tavi::sample {

struct SampleSummary {
  std::vector<std::string> meetingCodes;  // in the order of the race days
  long long races = 0;
  long long starts = 0;
  int horses = 0;
  int jockeys = 0;
  std::string standardTimes;  // where the standard times came from
};

/// Receives one line per race day written (meeting code, course, date,
/// races, runners).
using DayReport = std::function<void(const std::string& line)>;

/// Generates the world and writes its archives. Throws std::invalid_argument
/// for options that cannot be met (also for standard times that cannot be
/// read or hold no usable line) and std::runtime_error when a file cannot
/// be written.
SampleSummary generateSample(const SampleOptions& options, const DayReport& report = {});

}  // namespace tavi::sample
