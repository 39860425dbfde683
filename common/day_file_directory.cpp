/*
 * Finds, reads and writes CSV files kept one to a race day. The DayFileDirectory constructor lists
 * the directory once and groups file names by meeting code; find picks one name of a group, read
 * loads that file, and codes returns the keys. The listing is not refreshed, so a file added later
 * is not found, though read takes the bytes from the disk at each call. readDayFileRows works on
 * text already loaded, and writeDayFile needs no listing.
 */
#include "common/day_file_directory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/csv.h"
#include "common/file_table.h"
#include "common/paths.h"
#include "common/run_error.h"

namespace tavi {

namespace {

// The number under which writeDayFile opens its one file, in a FileTable of its own, so it cannot
// clash with a number the caller has in use.
constexpr int kWriteFile = 1;

// Returns a view of the same bytes, so the result lasts no longer than the text passed in.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string joined(const std::vector<std::string_view>& columns) {
  std::string text;
  for (std::string_view c : columns) text += (text.empty() ? "" : ",") + std::string(c);
  return text;
}

}  // namespace

std::vector<BadLine> readDayFileRows(
    std::string_view text, const std::vector<std::string_view>& columns,
    const std::function<std::string(const std::vector<std::string_view>& fields, int line)>& row,
    const std::function<void(std::string_view line)>& comment) {
  std::vector<BadLine> bad;
  CsvReader reader(text, true);
  // Refilled for each record: `row` gets a reference to it and must copy what it wants to keep.
  std::vector<std::string_view> values;
  bool empty = true;
  while (reader.next()) {
    empty = false;
    const int number = static_cast<int>(reader.line());
    auto badLine = [&](std::string reason) {
      bad.push_back(
          {number, std::string(reader.text().substr(0, kShownLineBytes)), std::move(reason)});
    };
    values.clear();
    for (std::string_view value : reader.fields()) values.push_back(trimmed(value));
    // The names must match in text and order. On a mismatch the loop goes on, so that the first
    // row of a file without a header still reaches `row`.
    if (number == 1) {
      if (values == columns) continue;
      badLine("the first line is not the header " + joined(columns));
    }
    // Looks at the raw line before the reader's error, so a comment with a stray quote in it is
    // still a comment and not a bad line.
    const std::string_view line = trimmed(reader.text());
    if (line.empty()) continue;
    if (line.starts_with('#')) {
      if (comment) comment(line);
      continue;
    }
    // A record the reader faulted never reaches `row`, which would get no fields.
    std::string reason = !reader.error().empty() ? reader.error() : row(values, number);
    if (!reason.empty() && number != 1) badLine(std::move(reason));
  }
  if (empty) bad.push_back({1, "", "the file is empty: no header " + joined(columns)});
  return bad;
}

DayFileDirectory::DayFileDirectory(const Drive& drive, std::string_view directory) : drive_(drive) {
  std::optional<std::string> host = drive.hostPath(directory);
  std::vector<DirectoryEntry> entries;
  if (!host) return;
  if (int err = drive.fileSystem().listDirectory(*host, &entries); err != 0) {
    // A missing directory is an ordinary case and leaves problem_ empty; other errors are kept for
    // the caller to show.
    if (err != ENOENT) problem_ = std::string(directory) + ": " + std::strerror(err);
    return;
  }
  // Set only once the listing has succeeded; find depends on it to build host paths.
  directory_ = std::move(host);
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory) continue;
    std::string code = payoutMeetingCode(entry.name);
    // Names of one day that differ only in case share a code and gather in one entry.
    if (!code.empty()) names_[std::move(code)].push_back(entry.name);
  }
  // Sorted so that the fallback in find does not depend on the order in which the file system
  // lists names.
  for (auto& [code, names] : names_) std::sort(names.begin(), names.end());
}

std::optional<ListedDayFile> DayFileDirectory::find(std::string_view meetingCode) const {
  auto listed = names_.find(meetingCode);
  if (!directory_ || listed == names_.end()) return std::nullopt;
  const std::vector<std::string>& names = listed->second;
  const std::string exact = std::string(meetingCode) + std::string(kPayoutExtension);
  auto chosen = std::find(names.begin(), names.end(), exact);
  // With 9505075.Csv and 9505075.csv and no exact name, the first is taken, since C sorts before
  // c; the other becomes a duplicate.
  if (chosen == names.end()) chosen = names.begin();
  ListedDayFile file;
  file.hostPath = *directory_ + "/" + *chosen;
  file.fileName = *chosen;
  for (const std::string& name : names)
    if (name != *chosen) file.duplicates.push_back(name);
  return file;
}

// Gives nullopt both for a day not listed and for a failed read; a caller that must tell them
// apart can ask find first.
std::optional<DayFile> DayFileDirectory::read(std::string_view meetingCode) const {
  std::optional<ListedDayFile> listed = find(meetingCode);
  if (!listed) return std::nullopt;
  DayFile file;
  if (drive_.fileSystem().readFile(listed->hostPath, &file.text) != 0) return std::nullopt;
  file.fileName = std::move(listed->fileName);
  file.duplicates = std::move(listed->duplicates);
  return file;
}

std::vector<std::string> DayFileDirectory::codes() const {
  std::vector<std::string> codes;
  for (const auto& [code, names] : names_) codes.push_back(code);
  // The map is in plain string order, which need not be race day order.
  std::sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
    return raceDayOrder(a) < raceDayOrder(b);
  });
  return codes;
}

void writeDayFile(const Drive& drive, std::string_view directory, const std::string& path,
                  const std::string& text) {
  // The parent comes first, because the day directory is made inside it.
  for (std::string_view d : {kTaviDirectory, directory}) {
    std::optional<std::string> host = drive.hostPath(withoutClosingSeparator(d));
    if (!host) throw RunError(kErrBadFileName, std::string(d));
    if (!drive.fileSystem().stat(*host).exists) {
      int err = drive.fileSystem().makeDirectory(*host);
      // EEXIST is no failure: another process may have made the directory since the stat above.
      if (err != 0 && err != EEXIST)
        throw RunError(writeErrorNumber(err), std::string(withoutClosingSeparator(d)));
    }
  }
  FileTable files(drive);
  files.openForWriting(kWriteFile, path);
  files.writeField(kWriteFile, text);
  files.close(kWriteFile);
}

}  // namespace tavi
