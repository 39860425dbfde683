#include "report/report_files.h"
#include "report/race_payouts.h"

#include <algorithm>
#include <filesystem>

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

std::string tallyPagePath(std::string_view by) {
  std::string name = "TALLY-";
  for (char c : by) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::string(kDataDirectory) + name + std::string(kPageExtension);
}

std::vector<PageLink> pageLinks(const Drive& drive, const std::string& pageHostPath) {
  namespace fs = std::filesystem;
  std::vector<PageLink> links;
  const std::optional<std::string> data = drive.hostPath(withoutClosingSeparator(kDataDirectory));
  if (!data) return links;
  std::error_code ec;
  const fs::path directory = fs::absolute(*data, ec);
  // Standard output has no place: its page links as one of \TAVI\DATA\'s.
  const fs::path page = pageHostPath == "-" ? directory / "-" : fs::absolute(pageHostPath, ec);
  const bool inData = page.parent_path().lexically_normal() == directory.lexically_normal();
  std::vector<DirectoryEntry> entries;
  drive.fileSystem().listDirectory(*data, &entries);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  auto add = [&](const std::string& label, const std::string& name) {
    if (inData && fs::path(name) == page.filename()) return;
    const fs::path target = directory / name;
    links.push_back({label, target.lexically_relative(page.parent_path()).generic_string()});
  };
  const std::string_view index = kIndexPagePath.substr(kDataDirectory.size());
  const std::string_view evaluation = kEvaluationPagePath.substr(kDataDirectory.size());
  auto exists = [&](std::string_view name) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const DirectoryEntry& e) { return !e.isDirectory && e.name == name; });
  };
  if (inData || exists(index)) add("予想紙の一覧", std::string(index));
  if (exists(evaluation)) add("評価", std::string(evaluation));
  for (const DirectoryEntry& e : entries) {
    if (e.isDirectory || !e.name.starts_with("TALLY-") || !e.name.ends_with(kPageExtension))
      continue;
    std::string by = e.name.substr(6, e.name.size() - 6 - kPageExtension.size());
    for (char& c : by) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    add("集計 " + by, e.name);
  }
  return links;
}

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
  const RaceDay day = loadRaceDay(drive, sheetName);
  if (!out) {
    const std::string path = sheetPagePath(sheetName);
    const std::optional<std::string> host = drive.hostPath(path);
    return writePage(drive, path,
                     sheetPage(day, host ? pageLinks(drive, *host) : std::vector<PageLink>{}));
  }
  writeHostOutput(drive, *out, sheetPage(day, pageLinks(drive, *out)));
  return *out;
}

std::vector<std::string> writeReportIndex(const Drive& drive) {
  std::vector<std::string> written;
  std::vector<IndexEntry> entries;
  const PayoutDirectory payouts(drive);
  for (const SheetFile& sheet : sheetFiles(drive)) {
    const std::string& name = sheet.name;
    RaceDay day = loadRaceDay(drive, name, &payouts);
    const std::optional<std::string> host = drive.hostPath(sheetPagePath(name));
    written.push_back(
        writePage(drive, sheetPagePath(name),
                  sheetPage(day, host ? pageLinks(drive, *host) : std::vector<PageLink>{})));
    entries.push_back(indexEntry(day));
  }
  const std::optional<std::string> index = drive.hostPath(kIndexPagePath);
  written.push_back(
      writePage(drive, kIndexPagePath,
                indexPage(entries, index ? pageLinks(drive, *index) : std::vector<PageLink>{})));
  return written;
}

}  // namespace tavi::report
