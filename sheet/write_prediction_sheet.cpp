#include "sheet/write_prediction_sheet.h"

#include <array>

#include "common/paths.h"
#include "common/sjis.h"
#include "import/work_records.h"
#include "sheet/sheet_layout.h"
#include "sheet/sheet_lines.h"
#include "sheet/sheet_texts.h"
#include "speedindex/uma3_record.h"

namespace tavi {

namespace {

constexpr int kInput = 1;
constexpr int kSheet = 2;
// The work files of the prediction chain, deleted once the sheet is written.
constexpr std::string_view kWorkFiles[] = {uma::kPath, uma1::kPath, uma2::kPath, uma3::kPath};

// A record's parts, valid while the file is open.
struct Uma3Parts {
  std::string_view head;
  std::string_view tail;
};

Uma3Parts readRecord(FileTable& files) {
  Uma3Parts parts;
  parts.head = files.readBytesView(kInput, uma3::kHeadWidth);
  parts.tail = files.readBytesView(kInput, uma3::kTailWidth);
  files.readBytesView(kInput, uma3::kLineEndWidth);
  return parts;
}

void writeLine(FileTable& files, std::string_view line) {
  files.writeField(kSheet, line);
  files.endLine(kSheet);
}

}  // namespace

void writePredictionSheet(Runtime& rt) {
  FileTable& files = rt.files;
  rt.console.clearScreen();
  rt.console.moveCursor(10, 10);
  rt.console.show(sj("予想紙を作成しています。"));

  files.openForReading(kInput, uma3::kPath);
  Uma3Parts first = readRecord(files);
  const Text sheet = sheetPath(predictionSheetName(first.head));
  files.openForWriting(kSheet, sheet);
  writeLine(files, ruleLine());
  writeLine(files, meetingHeaderLine(first.head));
  // The sheet stays open for the body, so that it replaces an earlier sheet
  // of that name in one piece when it is closed: a sheet that cannot be
  // written leaves the earlier one whole.
  files.close(kInput);

  files.openForReading(kInput, uma3::kPath);
  // Four lines a runner, and a few a race.
  const std::size_t runners = files.contents(kInput).size() / (uma3::kWidth + uma3::kLineEndWidth);
  files.reserve(kSheet, runners * 4 * (runnerLineLayout::kWidth + 2));
  bool newRace = true;
  Text previousRaceNumber = "  ";
  std::array<Text, 4> lines;
  while (!files.atEnd(kInput)) {
    Uma3Parts record = readRecord(files);
    std::string_view raceNumber = uma3::kRaceNumber.in(record.head);
    if (raceNumber != previousRaceNumber) {
      newRace = true;
      previousRaceNumber = Text(raceNumber);
    }
    if (newRace) {
      writeLine(files, raceSeparatorLine());
      writeLine(files, raceHeaderLine(record.head));
      newRace = false;
    }
    makeRunnerLines(lines, record.head, record.tail);
    for (const Text& line : lines) writeLine(files, line);
  }
  writeLine(files, raceSeparatorLine());
  files.closeAll();

  for (std::string_view workFile : kWorkFiles) files.deleteFiles(workFile);
  rt.console.setStatus(sheet + sj(" を作りました"));
}

}  // namespace tavi
