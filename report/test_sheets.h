// Prediction sheets and results records built field by field for the
// report tests, by the layouts the sheet writer and the results use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/sjis.h"
#include "common/testing/test_system.h"
#include "results/result_record.h"
#include "sheet/sheet_layout.h"

namespace tavi::report::testsheets {

using tavi::testing::rep;

// The digits 950507 in this name are the date that sheetLines writes in its heading and
// resultRecord writes as year "95" and date "0507". Change the three together, or sheet and
// results no longer belong to one day.
constexpr char kSheetName[] = "H9505075";

struct SheetRunner {
  std::string number;      // "07"
  std::string index;       // 5-byte index text: "S  88", or "未   "
  std::string figure;      // "002"
  std::string name = "X";  // UTF-8
};

// The four lines of a runner as the sheet writer lays them out.
inline std::vector<std::string> runnerLines(const SheetRunner& r) {
  // Each line starts as blanks of its full width and the fields are put in at their places, so
  // columns that are not set read as spaces. Just number, name, index and figure differ from
  // runner to runner.
  std::string line(runnerLineLayout::kWidth, ' ');
  runnerLineLayout::kKind.put(line, "@");
  runnerLineLayout::kBracketNumber.put(line, "1");
  runnerLineLayout::kDash.put(line, "-");
  runnerLineLayout::kHorseNumber.put(line, r.number);
  runnerLineLayout::kHorseName.put(line, sj(r.name));
  runnerLineLayout::kJockey.put(line, sj("騎手"));
  // The tag's place is given within the past block, so inSheetPastBlock turns it into a place in
  // the whole runner line first.
  inSheetPastBlock(sheetPastBlockLayout::kOpenTag).put(line, "[");
  runnerLineLayout::kPastTag.put(line, "03");
  // The width of five counts Shift-JIS bytes: "未   " is 2 + 3 = 5 bytes there but 6 in UTF-8, so
  // the text is converted before it is put.
  runnerLineLayout::kSpeedIndexText.put(line, sj(r.index));
  runnerLineLayout::kPastFigure.put(line, r.figure);
  runnerLineLayout::kTrackVariantText.put(line, "  -3");
  runnerLineLayout::kPastRaceSummary.put(line, "0423 03D 2400 2378");
  std::string second(secondLineLayout::kWidth, ' ');
  secondLineLayout::kOpening.put(second, "D [");
  secondLineLayout::kClassCode.put(second, "A4");
  std::string third(thirdLineLayout::kWidth, ' ');
  third[0] = 'D';
  std::string closing = "D" + rep(' ', 31) + rep('-', 42);
  return {line, second, third, closing};
}

// Gives every race the same turf 1600 header with post time 15:25; only the race number, two
// digits such as "05", varies.
inline std::string raceHeader(std::string_view number) {
  std::string line(raceHeaderLayout::kWidth, ' ');
  raceHeaderLayout::kLabel.put(line, "RCNO");
  raceHeaderLayout::kRaceNumber.put(line, number);
  raceHeaderLayout::kRaceSuffix.put(line, "R");
  raceHeaderLayout::kSurfaceMark.put(line, sj("芝"));
  raceHeaderLayout::kDistance.put(line, "1600");
  raceHeaderLayout::kClassCode.put(line, "A4");
  raceHeaderLayout::kRaceName.put(line, sj("テスト特別"));
  raceHeaderLayout::kPostHours.put(line, "15");
  raceHeaderLayout::kColon.put(line, ":");
  raceHeaderLayout::kPostMinutes.put(line, "25");
  return line;
}

// The runners are written in the order they have here; nothing sorts them.
struct SheetRace {
  std::string number;
  std::vector<SheetRunner> runners;
};

// Two rules enclose the heading, then each race adds its header, four lines per runner and a
// closing rule. The example races give 3 + (2 + 40) + (2 + 16) = 63 lines.
inline std::vector<std::string> sheetLines(const std::vector<SheetRace>& races) {
  std::vector<std::string> lines = {
      rep('=', 76),
      sj("東京 ９５ 年 １ 回 ２ 日目   ５ 月   ７ 日（　）[0019] TAVI RUNE ! Ver3.20  "),
      rep('-', 76)};
  for (const SheetRace& race : races) {
    lines.push_back(raceHeader(race.number));
    for (const SheetRunner& r : race.runners)
      for (std::string& l : runnerLines(r)) lines.push_back(l);
    lines.push_back(rep('-', 76));
  }
  return lines;
}

// The last line gets its CR LF too, and no end mark follows. The lines must be in Shift-JIS
// already, as they are joined byte for byte.
inline std::string fileOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The ten runners of the betting calculator's worked example, with ties on
// the index, and a small race of four.
inline const std::vector<SheetRace>& exampleRaces() {
  // Built at the first call and shared by all later ones, so the reference stays valid and tests
  // can't alter each other's data. In race 05 the horses 03 and 09 tie on 80 with different
  // figures; in race 12 the horses 01 and 02 share the figure 001 with different indexes.
  static const std::vector<SheetRace> races = {
      {"05",
       {{"01", "S  72", "003"},
        {"03", "S  80", "001"},
        {"05", "S  65", "000"},
        {"07", "S  88", "002"},
        {"09", "S  80", "005"},
        {"11", "S  60", "004"},
        {"12", "S  78", "007"},
        {"02", "S  55", "008"},
        {"04", "S  50", "006"},
        {"06", "S  40", "009"}}},
      {"12",
       {{"01", "D  80", "001"},
        {"02", "D  60", "001"},
        {"03", "D  70", "002"},
        {"04", "D  65", "003"}}},
  };
  return races;
}

// A results record of the sheet's day for race `number`, with the finishing
// positions of horse numbers 1, 2, ...
inline std::string resultRecord(std::string_view number, const std::vector<std::string>& finishes,
                                std::string_view raceType = "11") {
  // Runner blocks beyond `finishes` stay blank and so have no finishing position. `finishes` may
  // not be longer than the record has runner blocks.
  std::string record(jvResult::kLength, ' ');
  jvResult::kCourseCode.put(record, "05");
  jvResult::kYear.put(record, "95");
  jvResult::kRaceNumber.put(record, number);
  jvResult::kRaceDate.put(record, "0507");
  jvResult::kRaceTypeCode.put(record, raceType);
  for (std::size_t k = 0; k < finishes.size(); ++k)
    jvResult::inRunner(static_cast<int>(k) + 1, jvResultRunner::kFinishPosition)
        .put(record, finishes[k]);
  // The CR LF is part of the record's fixed length, so records can be joined without anything
  // between them.
  jvResult::kLineEnd.put(record, "\r\n");
  return record;
}

}  // namespace tavi::report::testsheets
