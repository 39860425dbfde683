#include "speedindex/compute_speed_indices.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/sjis.h"
#include "common/text.h"
#include "import/work_records.h"
#include "speedindex/speed_index.h"
#include "speedindex/stage_tables.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/surface.h"
#include "speedindex/track_variant_table.h"
#include "speedindex/uma3_record.h"

namespace tavi {

namespace {

constexpr int kInput = 1;
constexpr int kOutput = 2;

bool passesRunnerFilter(std::string_view record) {
  return getsSpeedIndices(uma2::kRaceTypeCode.in(record), uma2::kClassCode.in(record));
}

// The progress screen; `ofTotal` is the runner total's part of it.
void showProgress(Console& console, const Text& ofTotal, int counter) {
  static const Text heading = sj("スピード指数を計算しています。");
  static const Text computing = sj(" 頭目を計算中です！");
  console.clearScreen();
  console.moveCursor(6, 10);
  console.show(heading);
  console.moveCursor(10, 10);
  Text line = ofTotal;
  line.append(displayForm(static_cast<real>(counter)));
  line.append(computing);
  console.show(line);
}

// displayForm puts a blank on both sides of a positive count, so 8 runners give " 8  頭中 ", and the
// counter follows directly behind it.
Text totalText(int total) {
  static const Text ofTotal = sj(" 頭中 ");
  return displayForm(static_cast<real>(total)) + ofTotal;
}

// The progress screen, drawn for every runner where it can be seen. Where
// nothing shows the screen as the stage works (batch mode), only the last
// runner's is drawn, when the stage ends or fails: each screen clears the
// one before, so the screen is left as drawing every one would leave it.
class Progress {
 public:
  Progress(Console& console, int total)
      : console_(console), ofTotal_(totalText(total)), seen_(console.updatesSeen()) {}
  ~Progress() {
    if (!seen_ && counter_ > 0) showProgress(console_, ofTotal_, counter_);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void nextRunner() {
    ++counter_;
    if (seen_) showProgress(console_, ofTotal_, counter_);
  }

 private:
  Console& console_;
  const Text ofTotal_;
  const bool seen_;
  int counter_ = 0;
};

// The keys by which past race k (1 to 3) of a runner is looked up.
struct PastRaceKeys {
  Surface surface;
  Text standardTimeKey;  // empty for a surface without standard times
  Text trackVariantKey;
};

// The class comes from the runner's own record and not from the past race, so all three races are
// measured against the standard time of that one class. The other parts of the keys come from the
// group of race k.
PastRaceKeys keysOf(std::string_view record, int k) {
  std::string_view group = uma2::pastGroup(k).in(record);
  std::string_view course = pastRace::kCourseCode.in(group);
  PastRaceKeys keys;
  keys.surface = classifySurface(course, pastRace::kTrackCode.in(group));
  if (!isUnknownSurface(keys.surface)) {
    keys.standardTimeKey = standardTimeKey(course, keys.surface.tag, pastRace::kDistance.in(group),
                                           uma2::kClassCode.in(record));
  }
  // Built for an unknown surface too, since pastRaceBlock looks the variant up for every past
  // race.
  keys.trackVariantKey =
      trackVariantKey(course, pastRace::kYear.in(group), pastRace::kDate.in(group));
  return keys;
}

using RunnerKeys = std::array<PastRaceKeys, kPastRaceCount>;  // of past races 1 to 3
// uma3Record loops to kPastRaces but indexes an array of kPastRaceCount elements.
static_assert(uma3::kPastRaces == kPastRaceCount);

// What the counting pass finds: the number of runners, and the keys of the
// past races of every runner passing the filter, in file order: the tables
// keep only the lines with those keys, and the second pass looks them up.
struct Day {
  int runners = 0;
  std::vector<RunnerKeys> keys;

  std::vector<Text> standardTimeKeys() const {
    std::vector<Text> all;
    for (const RunnerKeys& runner : keys)
      for (const PastRaceKeys& race : runner)
        if (!race.standardTimeKey.empty()) all.push_back(race.standardTimeKey);
    return all;
  }
  std::vector<Text> trackVariantKeys() const {
    std::vector<Text> all;
    for (const RunnerKeys& runner : keys)
      for (const PastRaceKeys& race : runner) all.push_back(race.trackVariantKey);
    return all;
  }
};

Day countRunners(FileTable& files) {
  files.openForReading(kInput, uma2::kPath);
  Day day;
  day.keys.reserve(files.contents(kInput).size() / uma2::kLineLength);
  while (!files.atEnd(kInput)) {
    std::string_view line = files.readBytesView(kInput, uma2::kLineLength);
    ++day.runners;
    std::string_view record = line.substr(0, uma2::kLength);
    if (!passesRunnerFilter(record)) continue;
    RunnerKeys& keys = day.keys.emplace_back();
    for (int k = 1; k <= kPastRaceCount; ++k)
      keys[static_cast<std::size_t>(k - 1)] = keysOf(record, k);
  }
  files.close(kInput);
  return day;
}

struct Tables {
  const StandardTimeTable& standardTimes;
  const TrackVariantTable& trackVariants;
};

// Writes the past-race block k (1 to 3) of a runner's uma3, whose keys are
// `keys`, into `out`; `summary` is room to make its summary in.
void putPastRaceBlock(Text& out, std::string_view record, int k, const PastRaceKeys& keys,
                      const Tables& tables, Text& summary) {
  std::string_view group = uma2::pastGroup(k).in(record);
  std::string_view course = pastRace::kCourseCode.in(group);
  std::string_view time = pastRace::kTime.in(group);
  std::string_view distance = pastRace::kDistance.in(group);
  std::string_view newerWeight =
      k == 1 ? uma2::kWeightCarried.in(record)
             : pastRace::kWeightCarried.in(uma2::pastGroup(k - 1).in(record));
  const Surface& surface = keys.surface;

  real pastTime = timeTextTenths(time);
  real standardTime =
      keys.standardTimeKey.empty() ? 0 : tables.standardTimes.lookup(keys.standardTimeKey);
  TrackVariant found = tables.trackVariants.lookup(keys.trackVariantKey, surface.letter);
  real variant = 0;
  if (found.found) {
    variant = static_cast<real>(
        static_cast<double>(found.value) +
        static_cast<double>(weightCorrection(pastRace::kWeightCarried.in(group), newerWeight)));
  }

  Text indexText;
  if (pastTime == 0) {
    indexText = noPastTimeMark();
  } else if (standardTime == 0) {
    indexText = noStandardTimeMark();
  } else {
    indexText = speedIndexText(
        surface.letter, speedIndex(standardTime, pastTime, distanceFactor(distance), variant));
  }

  const Field block = uma3::pastBlock(k);
  inGroup(block, uma3PastBlock::kPastTag).put(out, uma2::pastTag(k).in(record));
  inGroup(block, uma3PastBlock::kSpeedIndexText).put(out, indexText);
  inGroup(block, uma3PastBlock::kPastFigure).put(out, pastRace::kFigure.in(group));
  inGroup(block, uma3PastBlock::kTrackVariantText).put(out, trackVariantText(variant));
  summary.clear();
  summary.append(pastRace::kDate.in(group))
      .append(" ")
      .append(course)
      .append(surface.tag)
      .append(distance)
      .append(" ")
      .append(time);
  inGroup(block, uma3PastBlock::kPastRaceSummary).put(out, summary);
}

// Makes the runner's uma3 record in `out`; `summary` is room for a past
// race's summary.
void makeUma3Record(Text& out, std::string_view record, const RunnerKeys& keys,
                    const Tables& tables, Text& summary) {
  out.assign(uma3::kWidth, ' ');
  uma3::kRaceHead.put(out, Field{0, uma2::kRaceName.end()}.in(record));
  uma3::kDistance.put(out, uma2::kDistance.in(record));
  uma3::kTrackCode.put(out, uma2::kTrackCode.in(record));
  uma3::kClassCode.put(out, uma2::kClassCode.in(record));
  uma3::kGradeCode.put(out, uma2::kGradeCode.in(record));
  uma3::kRaceSpare2.put(out, uma2::kRaceSpare2.in(record));
  uma3::kBracketNumber.put(out, uma2::kBracketNumber.in(record));
  uma3::kHorseNumber.put(out, uma2::kHorseNumber.in(record));
  uma3::kHorseName.put(out, uma2::kHorseName.in(record));
  uma3::kWeightCarried.put(out, uma2::kWeightCarried.in(record));
  uma3::kJockeyName.put(out, uma2::kJockeyName.in(record));
  for (int k = 1; k <= uma3::kPastRaces; ++k)
    putPastRaceBlock(out, record, k, keys[static_cast<std::size_t>(k - 1)], tables, summary);
}

}  // namespace

void computeSpeedIndices(Runtime& rt) {
  FileTable& files = rt.files;
  rt.console.clearScreen();
  Day day = countRunners(files);

  files.openForReading(kInput, uma2::kPath);
  files.openForWriting(kOutput, uma3::kPath);
  files.reserve(kOutput, day.keys.size() * (uma3::kWidth + 2));
  StageTables stageTables(rt);
  std::optional<Tables> tables;
  Progress progress(rt.console, day.runners);
  std::size_t passed = 0;  // runners passing the filter so far
  Text out, summary;
  while (!files.atEnd(kInput)) {
    std::string_view record = files.readBytesView(kInput, uma2::kLength);
    files.readBytesView(kInput, uma2::kLineLength - uma2::kLength);
    progress.nextRunner();
    if (!passesRunnerFilter(record)) continue;
    if (!tables) {
      // The tables do not change during a run: reading them once, for the
      // keys of the day, gives every runner what a scan of its own would.
      const StandardTimeTable& standardTimes = stageTables.standardTimesFor(day.standardTimeKeys());
      tables.emplace(Tables{standardTimes, stageTables.trackVariantsFor(day.trackVariantKeys())});
    }
    makeUma3Record(out, record, day.keys[passed++], *tables, summary);
    files.writeField(kOutput, out);
    files.endLine(kOutput);
  }
  files.closeAll();
}

}  // namespace tavi
