#include "report/report_files.h"
#include "report/race_payouts.h"

#include "betting/calculate_bets.h"
#include "common/file_table.h"
#include "common/host_output.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/text.h"
#include "evaluation/evaluate.h"
#include "report/index_page.h"
#include "report/sheet_page.h"
#include "results/day_results.h"

namespace tavi::report {

namespace {

constexpr int kInputFile = 1;
constexpr int kPageFile = 2;

// Writes `page` to the system path `path` of `drive` in one piece; returns
// its host path.
std::string writePage(const Drive& drive, std::string_view path, const std::string& page) {
  FileTable files(drive);
  files.openForWriting(kPageFile, path);
  files.writeField(kPageFile, page);
  files.close(kPageFile);
  return files.commits().back().hostPath;
}

}  // namespace

std::string sheetPagePath(std::string_view sheetName) {
  return std::string(kDataDirectory) + std::string(sheetName) + std::string(kPageExtension);
}

RaceDay loadRaceDay(const Drive& drive, std::string_view typedName,
                    const PayoutDirectory* payouts) {
  const std::string_view sheetName = withoutSheetExtension(typedName);
  if (!isPlainFileName(std::string(sheetName) + std::string(kSheetExtension)))
    throw RunError(kErrFileNotFound, "sheet name " + std::string(sheetName));
  // A betting file read as a sheet gives a page of nonsense.
  if (namesItsOwnBettingFile(sheetName))
    throw RunError(kErrBadFileName, ownBettingFileMessage(sheetName));
  FileTable files(drive);
  std::vector<std::string> sheet = files.readLines(kInputFile, sheetPath(sheetName));
  std::optional<std::vector<std::string>> betting;
  const std::string bets = bettingPath(sheetName);
  if (!equalsIgnoringAsciiCase(bets, sheetPath(sheetName)) && drive.hasFile(bets))
    betting = files.readLines(kInputFile, bets);
  const DayResults results = readDayResults(drive, meetingCodeOfSheet(sheetName));
  RaceDay day = readRaceDay(sheetName, sheet, betting, results);
  const std::string probabilities = probabilitiesPath(meetingCodeOfSheet(sheetName));
  if (std::optional<std::string> text = drive.readFile(probabilities))
    attachProbabilities(day, *text);
  const std::string code = meetingCodeOfSheet(sheetName);
  attachPayouts(day, payouts != nullptr ? payouts->read(code, &results)
                                        : readDayPayouts(drive, code, &results));
  if (std::optional<std::string> text = drive.readFile(marksPath(code))) {
    const std::vector<RaceField> fields = raceFieldsOf(results, code);
    DayMarks marks = parseMarks(*text, results.hasResults ? &fields : nullptr);
    marks.found = true;
    attachMarks(day, marks);
  }
  return day;
}

std::string writeSheetReport(const Drive& drive, std::string_view typedName,
                             const std::optional<std::string>& out) {
  const std::string_view sheetName = withoutSheetExtension(typedName);
  if (out) checkHostOutput(drive, *out);
  std::string page = sheetPage(loadRaceDay(drive, sheetName));
  if (!out) return writePage(drive, sheetPagePath(sheetName), page);
  writeHostOutput(drive, *out, page);
  return *out;
}

std::vector<std::string> writeReportIndex(const Drive& drive) {
  std::vector<std::string> written;
  std::vector<IndexEntry> entries;
  const PayoutDirectory payouts(drive);
  for (const SheetFile& sheet : sheetFiles(drive)) {
    const std::string& name = sheet.name;
    RaceDay day = loadRaceDay(drive, name, &payouts);
    written.push_back(writePage(drive, sheetPagePath(name), sheetPage(day)));
    entries.push_back(indexEntry(day));
  }
  written.push_back(writePage(drive, kIndexPagePath, indexPage(entries)));
  return written;
}

}  // namespace tavi::report
