#include "report/report_files.h"
#include "report/race_combinations.h"
#include "report/race_payouts.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "betting/calculate_bets.h"
#include "common/day_reader.h"
#include "common/file_table.h"
#include "common/host_output.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "common/text.h"
#include "evaluation/evaluate.h"
#include "report/index_page.h"
#include "report/sheet_page.h"
#include "results/day_results.h"
#include "results/result_record.h"

namespace tavi::report {

namespace {

constexpr int kInputFile = 1;
constexpr int kPageFile = 2;

// Writes `page` to the system path `path` of `drive` in one piece; returns
// its host path.
std::string writePage(const Drive& drive, std::string_view path, const std::string& page) {
  // The host path is taken from the last commit, so the file has to be closed before commits() is
  // asked.
  FileTable files(drive);
  files.openForWriting(kPageFile, path);
  files.writeField(kPageFile, page);
  files.close(kPageFile);
  return files.commits().back().hostPath;
}

// \TAVI\DATA\ as listed once, for the links of its pages.
struct DataListing {
  std::optional<std::string> data;  // its host path
  std::vector<DirectoryEntry> entries;
};

DataListing listData(const Drive& drive) {
  DataListing listing;
  listing.data = drive.hostPath(withoutClosingSeparator(kDataDirectory));
  if (!listing.data) return listing;
  drive.fileSystem().listDirectory(*listing.data, &listing.entries);
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return listing;
}

// The links of the page at `pageHostPath` to the pages `listing` holds.
std::vector<PageLink> linksIn(const DataListing& listing, const std::string& pageHostPath) {
  namespace fs = std::filesystem;
  std::vector<PageLink> links;
  if (!listing.data) return links;
  const std::vector<DirectoryEntry>& entries = listing.entries;
  std::error_code ec;
  const fs::path directory = fs::absolute(*listing.data, ec);
  // Standard output has no place: its page links as one of \TAVI\DATA\'s.
  const fs::path page = pageHostPath == "-" ? directory / "-" : fs::absolute(pageHostPath, ec);
  const bool inData = page.parent_path().lexically_normal() == directory.lexically_normal();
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

// What a sheet's page is made of, read from the drive.
struct SheetFiles {
  std::string name;
  std::vector<std::string> sheet;
  std::optional<std::vector<std::string>> betting;
  DayResults results;
  std::optional<std::string> probabilities;
  DayPayouts payouts;
  std::optional<std::string> marks;
  std::optional<std::string> combinations;
};

void checkSheetName(std::string_view sheetName) {
  if (!isPlainFileName(std::string(sheetName) + std::string(kSheetExtension)))
    throw RunError(kErrFileNotFound, "sheet name " + std::string(sheetName));
  // A betting file read as a sheet gives a page of nonsense.
  if (namesItsOwnBettingFile(sheetName))
    throw RunError(kErrBadFileName, ownBettingFileMessage(sheetName));
}

// Reads the files of the sheet `sheetName` (checked) of the day whose
// results are `results`.
SheetFiles readSheetFiles(const Drive& drive, std::string_view sheetName, DayResults results,
                          const PayoutDirectory* payouts) {
  SheetFiles in;
  in.name = std::string(sheetName);
  FileTable files(drive);
  in.sheet = files.readLines(kInputFile, sheetPath(sheetName));
  const std::string bets = bettingPath(sheetName);
  if (!equalsIgnoringAsciiCase(bets, sheetPath(sheetName)) && drive.hasFile(bets))
    in.betting = files.readLines(kInputFile, bets);
  in.results = std::move(results);
  const std::string code = meetingCodeOfSheet(sheetName);
  in.probabilities = drive.readFile(probabilitiesPath(code));
  in.payouts = payouts != nullptr ? payouts->read(code, &in.results)
                                  : readDayPayouts(drive, code, &in.results);
  in.marks = drive.readFile(marksPath(code));
  in.combinations = drive.readFile(combinationsPath(code));
  return in;
}

// The sheet's day made of its files; uses no file system.
RaceDay raceDayOf(const SheetFiles& in) {
  RaceDay day = readRaceDay(in.name, in.sheet, in.betting, in.results);
  if (in.probabilities) attachProbabilities(day, *in.probabilities);
  attachPayouts(day, in.payouts);
  if (in.combinations) attachCombinations(day, *in.combinations);
  if (in.marks) {
    const std::vector<RaceField> fields = raceFieldsOf(in.results, meetingCodeOfSheet(in.name));
    DayMarks marks = parseMarks(*in.marks, in.results.hasResults ? &fields : nullptr);
    marks.found = true;
    attachMarks(day, marks);
  }
  return day;
}

}  // namespace

std::string tallyPagePath(std::string_view by) {
  std::string name = "TALLY-";
  for (char c : by) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return std::string(kDataDirectory) + name + std::string(kPageExtension);
}

std::vector<PageLink> pageLinks(const Drive& drive, const std::string& pageHostPath) {
  return linksIn(listData(drive), pageHostPath);
}

std::string sheetPagePath(std::string_view sheetName) {
  return std::string(kDataDirectory) + std::string(sheetName) + std::string(kPageExtension);
}

RaceDay loadRaceDay(const Drive& drive, std::string_view typedName,
                    const PayoutDirectory* payouts) {
  const std::string_view sheetName = withoutSheetExtension(typedName);
  checkSheetName(sheetName);
  return raceDayOf(readSheetFiles(drive, sheetName,
                                  readDayResults(drive, meetingCodeOfSheet(sheetName)), payouts));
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

std::vector<std::string> writeReportIndex(const Drive& drive, const IndexWriting& how) {
  std::vector<std::string> written;
  std::vector<IndexEntry> entries;
  const PayoutDirectory payouts(drive);
  const std::vector<SheetFile> sheets = sheetFiles(drive);
  // The pages link to the index, evaluation and tally pages, which this
  // job does not add or remove but for the index, which every page links to.
  const DataListing listing = listData(drive);
  auto linksOf = [&](std::string_view path) {
    const std::optional<std::string> host = drive.hostPath(path);
    return host ? linksIn(listing, *host) : std::vector<PageLink>{};
  };
  std::vector<std::string> codes;
  for (const SheetFile& sheet : sheets) codes.push_back(sheet.meetingCode);
  // The job's one pool: the days' results decoded ahead, and each sheet's
  // page made from its files while the files of the next ones are read
  // and the pages before are written, in the order of the sheets.
  TaskPool pool(resolvedWorkers(how.workers));
  DayReaderOptions options;
  options.pool = &pool;
  options.members = {std::string(jvResult::kFileName)};
  DayReader days(drive, std::move(codes), options);
  struct Made {
    std::string page;
    IndexEntry entry;
  };
  std::deque<Task<Made>> making;
  const std::size_t ahead = 2 * static_cast<std::size_t>(pool.threads()) + 1;
  std::size_t next = 0;  // of the sheets whose pages are to be written
  auto commit = [&] {
    if (how.commit) how.commit();
  };
  auto writeNext = [&] {
    Made made = making.front().take();
    making.pop_front();
    written.push_back(writePage(drive, sheetPagePath(sheets[next++].name), made.page));
    entries.push_back(std::move(made.entry));
    if (written.size() % kPagesPerGroup == 0) commit();
  };
  DecodedDay day;
  for (const SheetFile& sheet : sheets) {
    days.next(&day);
    checkSheetName(sheet.name);
    SheetFiles in = readSheetFiles(drive, sheet.name, dayResultsOf(day.archive), &payouts);
    making.push_back(pool.run([in = std::move(in), links = linksOf(sheetPagePath(sheet.name))] {
      RaceDay raceDay = raceDayOf(in);
      return Made{sheetPage(raceDay, links), indexEntry(raceDay)};
    }));
    if (making.size() > ahead) writeNext();
  }
  while (!making.empty()) writeNext();
  written.push_back(writePage(drive, kIndexPagePath, indexPage(entries, linksOf(kIndexPagePath))));
  commit();
  return written;
}

}  // namespace tavi::report
