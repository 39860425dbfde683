/*
 * Checks the options, loads the standard times, picks courses and a schedule, then runs the world
 * and writes its race days to the drive. The world hands the callback a day and its files; the
 * callback writes the archive, the payouts and the odds, then adds to the summary. The jockey
 * archive and the horse and jockey counts are taken from the world after the run, so they must
 * stay behind it.
 */
#include "sample/generator.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "common/drive.h"
#include "common/file_system.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "sample/calendar.h"
#include "sample/model.h"
#include "sample/records.h"
#include "sample/schedule.h"
#include "sample/standard_times.h"
#include "sample/world.h"

namespace tavi::sample {

namespace {

// Preferred order of the courses of a world: the first is where the last
// race day is held.
constexpr int kCoursePreference[] = {5, 8, 3, 6, 9, 4, 7, 10, 1, 2};

// The host path of a system path of the drive, names matched without case
// as the system matches them.
std::string onDrive(const std::string& drive, std::string_view systemPath) {
  // When the drive gives no host path for the name, the drive's own directory is returned instead.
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
  // A readable file that yields no entry is refused here, with a different message from one that
  // cannot be read.
  if (table.empty()) throw std::invalid_argument("no standard time in " + path + hint);
  *source = path;
  return table;
}

}  // namespace

SampleSummary generateSample(const SampleOptions& options, const DayReport& report) {
  // The option checks come before any directory is created, so a refused option leaves the drive
  // as it was.
  if (!isSampleYear(options.year)) throw std::invalid_argument("year must be 86 to 99 or 00 to 30");
  if (options.courses < 1 || options.courses > 10)
    throw std::invalid_argument("courses must be 1 to 10");
  if (options.racesPerDay < 1 || options.racesPerDay > 12)
    throw std::invalid_argument("races per day must be 1 to 12");
  if (options.runnersPerRace < 0 || options.runnersPerRace > kMaxRunners)
    throw std::invalid_argument("runners per race must be 1 to 18");
  SampleSummary summary;
  StandardTimes times = loadStandardTimes(options, &summary.standardTimes);

  std::vector<int> courses;
  // Takes courses in order of preference and passes over those the table lacks: with 2 wanted and
  // times for all but course 5, the result is 8 and 3. Fewer than wanted is accepted; none is an
  // error.
  for (int course : kCoursePreference)
    if (static_cast<int>(courses.size()) < options.courses && times.hasCourse(course))
      courses.push_back(course);
  if (courses.empty()) throw std::invalid_argument("the standard times name no course");
  std::vector<RaceDay> schedule = makeSchedule(fullYear(options.year), options.days, courses);

  if (options.starts > 0) {
    // For example, 24 days of 12 races make 288 races, so starts must lie between 2304 and 5184.
    const long long races = static_cast<long long>(schedule.size()) * options.racesPerDay;
    if (options.starts < kMinRunners * races || options.starts > kMaxRunners * races)
      throw std::invalid_argument("--starts must be between 8 and 18 runners per race (" +
                                  std::to_string(kMinRunners * races) + " to " +
                                  std::to_string(kMaxRunners * races) + ")");
  }

  std::error_code error;
  // This overload does not throw when the directory cannot be made; the is_directory test below
  // decides whether there is a place to write.
  std::filesystem::create_directories(options.drive, error);
  const std::string output = onDrive(options.drive, withoutClosingSeparator(kArchiveDirectory));
  std::filesystem::create_directories(output, error);
  if (!std::filesystem::is_directory(output)) throw std::runtime_error("cannot create " + output);

  RealFileSystem fs;
  const Drive drive(fs, options.drive);
  // Copied first, because the schedule is moved into the world on the next line and the jockey
  // archive still needs the last day.
  const RaceDay last = schedule.back();
  World world(options, std::move(times), std::move(schedule));
  world.run([&](const RaceDay& day, const DayFiles& files) {
    writeDayArchive(output, day, files, options.method);
    const std::string code = meetingCode(day);
    try {
      writeDayPayouts(drive, code, files.payouts, PayoutSource::kSample);
      writeDayOdds(drive, code, files.odds, PayoutSource::kSample);
    } catch (const RunError& e) {
      // Adds the day's code to the error; files already written for earlier days stay on the
      // drive.
      throw std::runtime_error("cannot write the payouts or odds of " + code + " (run-time error " +
                               std::to_string(e.number()) + ")");
    }
    summary.meetingCodes.push_back(code);
    summary.races += files.raceCount;
    summary.starts += files.starts;
    if (report) {
      const CivilDate date = civilDate(day.dayNumber);
      char line[96];
      std::snprintf(line, sizeof line,
                    "%s.LZH  course %02d  %04d-%02d-%02d  %2d races  %3d runners", code.c_str(),
                    day.course, date.year, date.month, date.day, files.raceCount, files.starts);
      report(line);
    }
  });
  writeJockeyArchive(output, world.jockeys(), last, options.method);
  summary.horses = world.horseCount();
  summary.jockeys = static_cast<int>(world.jockeys().size());
  return summary;
}

}  // namespace tavi::sample
