/*
 * Measures whether a derived standard-time table picks winners better than the current one,
 * without changing the drive. For each table the history stages run over a memory overlay of the
 * disk: first the earlier days, then the later ones with prediction on, after which the sheets are
 * evaluated race by race. The two resulting maps are paired by race, and the mean difference in
 * top-pick wins gets a 95% interval. The split must come from whole dates, which secondHalfStart
 * provides, and both passes must start from the same disk state, which a new overlay for each pass
 * provides.
 */
#include "standardtimes/table_check.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "common/file_table.h"
#include "common/paths.h"
#include "common/run_error.h"
#include "evaluation/evaluate.h"

namespace tavi {

namespace {

// The drive as the stages see it, with every change kept in memory: a file
// written, appended to, renamed or removed is held here, and the disk
// underneath is only read.
class MemoryOverlay : public FileSystem {
 public:
  // The disk is held by reference and must outlive the overlay.
  explicit MemoryOverlay(FileSystem& disk) : disk_(disk) {}

  int readFile(const std::string& path, std::string* contents, uint64_t offset) override {
    contents->clear();
    // Lookup order matters: a held file hides the disk's version, then a removal hides it, and
    // only then is the disk asked. stat follows the same order, so both agree on what exists.
    if (auto it = files_.find(path); it != files_.end()) {
      // An offset at or past the end reads as empty with success; the test also keeps substr from
      // throwing on an offset beyond the size.
      if (offset < it->second->size()) *contents = it->second->substr(offset);
      return 0;
    }
    if (gone_.count(path) != 0) return ENOENT;
    return disk_.readFile(path, contents, offset);
  }
  int writeNewFile(const std::string& path, const std::string& data, bool, bool) override {
    if (stat(path).exists) return EEXIST;
    put(path, data);
    return 0;
  }
  int writeAt(const std::string& path, uint64_t offset, const std::string& data) override {
    std::string bytes;
    if (stat(path).exists && readFile(path, &bytes, 0) != 0) return EIO;
    // An offset past the end would leave a gap and is refused. A missing file counts as empty, so
    // only offset 0 can create one.
    if (offset > bytes.size()) return EINVAL;
    // What stood from the offset on gives way to `data`, which ends the file: 3 bytes written at
    // offset 4 of a 10-byte file leave 7 bytes.
    bytes.resize(static_cast<std::size_t>(offset));
    put(path, bytes + data);
    return 0;
  }
  int truncateFile(const std::string& path, uint64_t size) override {
    std::string bytes;
    if (int err = readFile(path, &bytes, 0); err != 0) return err;
    // A size beyond the present end fills the file up with zero bytes, as std::string::resize
    // does.
    bytes.resize(static_cast<std::size_t>(size));
    put(path, bytes);
    return 0;
  }
  int renameFile(const std::string& from, const std::string& to) override {
    std::string bytes;
    if (int err = readFile(from, &bytes, 0); err != 0) return err;
    // The target is stored before the source is removed, and put replaces whatever the target
    // held.
    put(to, bytes);
    return removeFile(from);
  }
  int removeFile(const std::string& path) override {
    const bool held = files_.erase(path) != 0;
    // Dropping the held copy is not enough: a disk file under the same path would show through
    // again, so it is recorded in `gone_`. A path already recorded there counts as absent below,
    // and removing it a second time gives ENOENT.
    const FileInfo below = gone_.count(path) != 0 ? FileInfo{} : disk_.stat(path);
    if (below.exists) gone_.insert(path);
    return held || below.exists ? 0 : ENOENT;
  }
  int makeDirectory(const std::string& path) override {
    if (stat(path).exists) return EEXIST;
    directories_.insert(path);
    return 0;
  }
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>* entries) override {
    int err = directories_.count(path) != 0 ? 0 : disk_.listDirectory(path, entries);
    if (err != 0) return err;
    std::vector<DirectoryEntry> listed;
    // Disk entries that were removed or are also held in memory are skipped here; the loop after
    // this adds the held ones, so an overwritten file is listed once.
    for (const DirectoryEntry& e : *entries)
      if (gone_.count(path + "/" + e.name) == 0 && files_.count(path + "/" + e.name) == 0)
        listed.push_back(e);
    for (const auto& [file, bytes] : files_)
      if (file.size() > path.size() + 1 && file.compare(0, path.size() + 1, path + "/") == 0 &&
          file.find('/', path.size() + 1) == std::string::npos)
        listed.push_back({file.substr(path.size() + 1), false, false});
    *entries = std::move(listed);
    return 0;
  }
  FileInfo stat(const std::string& path) override {
    if (auto it = files_.find(path); it != files_.end()) {
      FileInfo info;
      info.exists = true;
      info.size = it->second->size();
      return info;
    }
    if (directories_.count(path) != 0) {
      FileInfo info;
      info.exists = info.isDirectory = true;
      return info;
    }
    if (gone_.count(path) != 0) return {};
    return disk_.stat(path);
  }

 private:
  void put(const std::string& path, std::string bytes) {
    files_[path] = std::make_shared<std::string>(std::move(bytes));
    // Writing a path again cancels its earlier removal. Together with removeFile this keeps a path
    // from being in `files_` and `gone_` at once, which listDirectory relies on to list it.
    gone_.erase(path);
  }

  FileSystem& disk_;
  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::set<std::string> gone_;  // paths of the disk removed here
  std::set<std::string> directories_;
};

// Discards the progress of runHistory, since the check reports only its two passes, through the
// `stage` callback.
class Silent : public HistoryProgress {
 public:
  void beforeDay(int, int, std::string_view) override {}
  void afterDay(int, int) override {}
  void message(std::string_view) override {}
  void finished() override {}
};

void writeLines(const Drive& drive, std::string_view path, const std::vector<Text>& lines) {
  FileTable files(drive);
  files.openForWriting(1, path);
  for (const Text& line : lines) {
    files.writeField(1, line);
    files.endLine(1);
  }
  files.close(1);
}

// Top pick won, by race ("9505075" + race number), over the second half
// predicted with `table`.
std::map<std::string, bool> topPickWins(const Drive& drive, const std::vector<std::string>& codes,
                                        std::size_t secondHalf, const std::vector<Text>& table,
                                        const HistoryStages& stages) {
  // A new overlay for each call, so nothing made with one table is seen when the other is tried.
  MemoryOverlay overlay(drive.fileSystem());
  const Drive copy(overlay, drive.root());
  writeLines(copy, kStandardTimesPath, table);
  // The track variants start empty because they are measured against the standard times: those on
  // the disk may belong to another table and would blur the comparison.
  writeLines(copy, kTrackVariantsPath, {});
  // The sheets of the second half are made again; none left from before
  // stands in for one that is not made.
  FileTable files(copy);
  for (std::size_t i = secondHalf; i < codes.size(); ++i)
    for (const std::string& path :
         {sheetPath(sheetNameFor(codes[i])), bettingPath(sheetNameFor(codes[i]))})
      if (copy.hasFile(path)) files.deleteFiles(path);

  // runHistory needs a stream for its output, which is not read here; the temporary file vanishes
  // when it is closed.
  std::FILE* out = std::tmpfile();
  if (out == nullptr) throw RunError(kErrDeviceIo, "a temporary file for the check");
  Silent silent;
  HistoryOptions options;
  options.from = codes.front();
  // With no first half there is nothing to run beforehand, and secondHalf - 1 would wrap round to
  // a huge index.
  if (secondHalf > 0) {
    options.to = codes[secondHalf - 1];
    runHistory(copy, options, stages, silent, out);
  }
  // The later days run only after the earlier ones, so their predictions can build on what the
  // first run left in the overlay.
  options.from = codes[secondHalf];
  options.to = codes.back();
  options.predict = true;
  runHistory(copy, options, stages, silent, out);
  std::fclose(out);

  std::map<std::string, bool> wins;
  const Evaluation evaluation = evaluate(copy, codes[secondHalf], codes.back());
  for (const SheetEvaluation& sheet : evaluation.sheets)
    for (const RaceEvaluation& race : sheet.races)
      if (race.outcome == RaceOutcome::kEvaluated)
        wins[race.meetingCode + race.raceNumber] = race.topPickFinish == 1;
  return wins;
}

}  // namespace

std::size_t secondHalfStart(const std::vector<std::string>& codes) {
  constexpr std::size_t kDateLength = 6;
  if (codes.size() < 2) return codes.size();
  std::size_t half = codes.size() / 2;
  // Moves the split forward until it falls between two dates, so that meetings of one day stay
  // together. With dates 950401, 950402, 950402, 950408 the half is 2, but codes 1 and 2 share a
  // date, so it becomes 3. A range of a single date runs to the end and has no second half.
  while (half < codes.size() &&
         codes[half].substr(0, kDateLength) == codes[half - 1].substr(0, kDateLength))
    ++half;
  return half;
}

TableCheck checkTables(const Drive& drive, const std::vector<std::string>& codes,
                       std::size_t secondHalf, const std::vector<Text>& currentTable,
                       const std::vector<Text>& derivedTable, const HistoryStages& stages,
                       const std::function<void(std::string_view)>& stage) {
  TableCheck check;
  if (secondHalf > 0) check.lastOfFirstHalf = codes[secondHalf - 1];
  // Leaves firstOfSecondHalf unset, which tableCheckReport takes as the sign that there was
  // nothing to predict. It also guards topPickWins, which indexes codes[secondHalf].
  if (secondHalf >= codes.size()) return check;
  check.firstOfSecondHalf = codes[secondHalf];
  auto tell = [&](const char* table) {
    if (stage)
      stage("checking " + std::to_string(codes.size() - secondHalf) + " days with the " + table +
            " table");
  };
  tell("current");
  const std::map<std::string, bool> current =
      topPickWins(drive, codes, secondHalf, currentTable, stages);
  tell("derived");
  const std::map<std::string, bool> derived =
      topPickWins(drive, codes, secondHalf, derivedTable, stages);
  // Paired over the races both rank: the difference of each race is -1, 0
  // or 1, and its mean has the normal interval of a mean.
  double sum = 0, squares = 0;
  for (const auto& [race, won] : derived) {
    auto other = current.find(race);
    if (other == current.end()) continue;
    ++check.races;
    check.currentWins += other->second ? 1 : 0;
    check.derivedWins += won ? 1 : 0;
    const double d = (won ? 1.0 : 0.0) - (other->second ? 1.0 : 0.0);
    sum += d;
    squares += d * d;
  }
  // The sample variance divides by n - 1, so it needs two races. Suppose 100 races, 8 won only by
  // the derived table's pick and 4 only by the current one's: sum is 4, squares 12, mean 0.04,
  // variance about 0.12 and half about 0.068, giving roughly -0.028 to 0.108.
  if (check.races > 1) {
    const double n = check.races;
    const double mean = sum / n;
    const double variance = (squares - n * mean * mean) / (n - 1);
    // When all differences are equal, rounding can bring the variance slightly below zero; the
    // test keeps sqrt from returning NaN.
    const double half = 1.96 * std::sqrt(variance > 0 ? variance / n : 0);
    check.differenceLow = mean - half;
    check.differenceHigh = mean + half;
  }
  return check;
}

std::string tableCheckReport(const TableCheck& check) {
  char text[512];
  if (check.firstOfSecondHalf.empty())
    return "check: the range has one date only; nothing to predict\n";
  // Without a race in common the divisor is 1, so the shares print as 0.0% (0 of 0) instead of
  // dividing by zero.
  const double n = check.races > 0 ? check.races : 1;
  std::snprintf(text, sizeof text,
                "check: pars from the days up to %s, the days from %s predicted with each table\n"
                "  races both rank: %d\n"
                "  top pick wins, current table: %.1f%% (%d of %d)\n"
                "  top pick wins, derived table: %.1f%% (%d of %d)\n"
                "  difference: %+.1f points, 95%% paired interval %+.1f to %+.1f\n",
                check.lastOfFirstHalf.c_str(), check.firstOfSecondHalf.c_str(), check.races,
                100.0 * check.currentWins / n, check.currentWins, check.races,
                100.0 * check.derivedWins / n, check.derivedWins, check.races,
                100.0 * (check.derivedWins - check.currentWins) / n, 100.0 * check.differenceLow,
                100.0 * check.differenceHigh);
  return text;
}

}  // namespace tavi
