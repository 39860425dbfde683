#include "results/convert_results.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"
#include "import/extract_meeting_archive.h"
#include "results/race_winner.h"
#include "results/result_record.h"
#include "speedindex/stage_tables.h"
#include "speedindex/standard_time_table.h"
#include "speedindex/surface.h"
#include "speedindex/track_variant_table.h"

namespace tavi {

namespace {

constexpr int kResultsFile = 1;
constexpr int kVariantsFile = 2;

// A day without counted races on a surface.
constexpr std::string_view kNoVariant = " 000";

constexpr int kLargestVariant = 999;

struct SurfaceTotals {
  real count = 0;
  real sum = 0;

  Text variant() const { return count > 0 ? variantText(sum, count) : Text(kNoVariant); }
};

}  // namespace

DayLineFate dayLineFate(Runtime& rt, std::string_view line) {
  if (!rt.drive.hasFile(kTrackVariantsPath)) return DayLineFate::kNew;
  const Text key(trackVariantLine::kKey.in(line));
  // The history job's kept table, else the lines of the key alone.
  StageTables tables(rt);
  const TrackVariantTable& table = tables.trackVariantsFor({key});
  const TrackVariant turf = table.lookup(key, "S");
  const TrackVariant dirt = table.lookup(key, "D");
  if (!turf.found) return DayLineFate::kNew;
  // The line in force is the last one of the day, so the values are
  // compared with it: a correction converted back to the first values
  // still takes effect.
  const bool same = turf.value == textValue(trackVariantLine::kTurfVariant.in(line)) &&
                    dirt.value == textValue(trackVariantLine::kDirtVariant.in(line));
  return same ? DayLineFate::kConvertedBefore : DayLineFate::kReplaces;
}

std::string_view resultsSurfaceTag(std::string_view courseCode, std::string_view trackCode) {
  if (trackCode >= "25") return {};
  if (trackCode < "23" && courseCode == "08" &&
      !(trackCode == "17" || trackCode == "18" || trackCode == "19" || trackCode == "20" ||
        trackCode == "21" || trackCode == "22")) {
    return {};
  }
  return classifySurface(courseCode, trackCode).tag;
}

Text variantText(real sum, real count) {
  int value = toInteger(divide(sum, count));
  int magnitude = std::abs(value);
  if (magnitude > kLargestVariant) magnitude = kLargestVariant;
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", magnitude);
  return (value < 0 ? "-" : " ") + Text(digits);
}

void convertResults(Runtime& rt) {
  Console& console = rt.console;
  FileTable& files = rt.files;
  SurfaceTotals turf;
  SurfaceTotals dirt;

  extractMeetingArchiveFor(rt, {jvResult::kPath});
  console.clearScreen();
  console.moveCursor(10, 10);
  console.show(sj("成績データを変換中です。"));

  files.openForReading(kResultsFile, jvResult::kPath);
  files.openForAppending(kVariantsFile, kTrackVariantsPath);

  // KTIME.DAT is read at the first race that needs a standard time, so a
  // day that needs none does not need the file either.
  StageTables tables(rt);
  const StandardTimeTable* standardTimes = nullptr;
  Text dayKey;
  bool anyRecord = false;
  int skipped = 0;  // records that name no race day
  while (!files.atEnd(kResultsFile)) {
    Text record = lineSafe(files.readBytes(kResultsFile, jvResult::kLength));
    if (!namesARaceDay(record)) {
      ++skipped;
      continue;
    }
    anyRecord = true;
    dayKey = trackVariantKey(jvResult::kCourseCode.in(record), jvResult::kYear.in(record),
                             jvResult::kRaceDate.in(record));

    std::optional<RaceWinner> race = flatRaceWinner(record);
    if (!race) continue;
    real winner = timeTextTenths(race->time);
    if (standardTimes == nullptr) standardTimes = &tables.standardTimes();
    real standard = standardTimes->lookup(race->key);
    if (standard == 0) continue;

    SurfaceTotals& totals = race->surface == 'S' ? turf : dirt;
    totals.count += 1;
    totals.sum += winner - standard;
  }
  files.close(kResultsFile);

  const Text skippedText = skipped == 0 ? Text()
                                        : sj("日付やコースが正しくないレコード ") +
                                              std::to_string(skipped) + sj(" 件を飛ばしました。");
  if (!anyRecord) {
    // An empty results file, or one without a record of a race day: no
    // line with empty or junk key fields goes into BABA.DAT.
    files.close(kVariantsFile);
    files.deleteFiles(jvResult::kPath);
    if (skipped > 0) {
      console.moveCursor(11, 10);
      console.show(skippedText);
    }
    console.moveCursor(12, 10);
    console.show(sj("成績データにレースがありません。馬場差は書き込みません。"));
    console.moveCursor(14, 10);
    console.show(sj("何かキーを押して下さい。"));
    console.readKey();
    return;
  }

  const Text line = trackVariantLineText(dayKey, turf.variant(), dirt.variant());
  const DayLineFate fate = dayLineFate(rt, line);
  rt.outcome.dayLineText = line;
  if (fate != DayLineFate::kConvertedBefore) {
    files.writeField(kVariantsFile, line);
    files.endLine(kVariantsFile);
  }
  files.close(kVariantsFile);
  // What became of the day's line is known once it is in the table, even
  // when removing the results file fails below.
  rt.outcome.dayLine = fate == DayLineFate::kNew        ? StageOutcome::DayLine::kAppended
                       : fate == DayLineFate::kReplaces ? StageOutcome::DayLine::kReplaced
                                                        : StageOutcome::DayLine::kConvertedBefore;
  try {
    files.deleteFiles(jvResult::kPath);
  } catch (const RunError& e) {
    // The line is in BABA.DAT already: the error says so, so that nobody
    // takes the day for one still to convert.
    if (fate == DayLineFate::kConvertedBefore) throw;
    throw RunError(e.number(), e.context() + sj(": 消せません (") + Text(kTrackVariantsPath) +
                                   sj(" には ") + line + sj(" を加えました)"));
  }

  if (skipped > 0) {
    console.moveCursor(12, 10);
    console.show(skippedText);
  }
  const Text skippedNote =
      skipped == 0 ? Text() : sj(" (不正なレコード ") + std::to_string(skipped) + sj(" 件を除外)");
  switch (fate) {
    case DayLineFate::kNew:
      console.setStatus(Text(kTrackVariantsPath) + sj(" に ") + line + sj(" を加えました") +
                        skippedNote);
      break;
    case DayLineFate::kReplaces:
      console.setStatus(Text(kTrackVariantsPath) + sj(" に ") + line +
                        sj(" を加えました (前の値を置き換え)") + skippedNote);
      break;
    case DayLineFate::kConvertedBefore:
      console.setStatus(Text(trackVariantLine::kKey.in(line)) +
                        sj(" は変換済みです。BABA.DAT には何も加えません"));
      break;
  }
}

}  // namespace tavi
