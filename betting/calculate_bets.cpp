#include "betting/calculate_bets.h"

#include "betting/race_line.h"
#include "betting/race_ranking.h"
#include "common/drive.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/sjis.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr int kSheetFile = 1;
constexpr int kBettingFile = 2;

}  // namespace

bool namesItsOwnBettingFile(std::string_view sheetName) {
  // The drive matches names without case, so k9505075 is K9505075.DAT too.
  return equalsIgnoringAsciiCase(sheetPath(sheetName), bettingPath(sheetName));
}

Text ownBettingFileMessage(std::string_view sheetName) {
  return Text(sheetName) + sj(" は買い目ファイルです。予想紙の名前を入力して下さい。");
}

void calculateBets(Runtime& rt) {
  Console& console = rt.console;
  FileTable& files = rt.files;

  console.clearScreen();
  console.moveCursor(10, 10);
  Text name = console.askText(sj("予想紙のファイル名＝"), /*standalone=*/true);

  // The name becomes a path: one that could reach outside the data
  // directory names no sheet.
  if (!isPlainFileName(name + Text(kSheetExtension)))
    throw RunError(kErrFileNotFound, "sheet name " + name);
  const Text sheet = sheetPath(name);
  const Text betting = bettingPath(name);
  if (namesItsOwnBettingFile(name)) {
    // Reading and writing the same file would destroy it.
    console.moveCursor(12, 10);
    console.show(ownBettingFileMessage(name));
    console.moveCursor(14, 10);
    console.show(sj("何かキーを押して下さい。"));
    console.readKey();
    return;
  }

  // Header pass: the sheet is opened first, so a missing sheet leaves any
  // betting file as it was.
  files.openForReading(kSheetFile, sheet);
  files.openForWriting(kBettingFile, betting);
  files.readLine(kSheetFile);
  Text headerLine2 = files.readLine(kSheetFile);
  Text headerLine3 = files.readLine(kSheetFile);
  for (const Text* line : {&headerLine3, &headerLine2, &headerLine3}) {
    files.writeField(kBettingFile, *line);
    files.endLine(kBettingFile);
  }
  // The betting file stays open for the body, so that it replaces an earlier
  // one in one piece when it is closed.
  files.close(kSheetFile);

  // Body pass: one race line at every race separator.
  SheetBlockReader reader;
  files.openForReading(kSheetFile, sheet);
  for (int i = 0; i < kSheetOpeningLines; ++i) files.readLine(kSheetFile);
  while (!files.atEnd(kSheetFile)) {
    if (!reader.add(files.readLineView(kSheetFile))) continue;
    const SheetBlock& block = reader.block();
    const int runnerCount = static_cast<int>(block.runners.size());
    RunnerTable table = runnerTableOf(block);
    rankRunners(table, runnerCount);
    files.writeField(kBettingFile, raceLine(block.raceNumberText, table, runnerCount));
    files.endLine(kBettingFile);
  }
  files.writeField(kBettingFile, headerLine3);
  files.endLine(kBettingFile);
  files.closeAll();
  console.setStatus(betting + sj(" を作りました"));
}

}  // namespace tavi
