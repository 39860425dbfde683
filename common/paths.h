// Every directory and file name of the drive, once. System paths are written
// as the system writes them (backslashes, capitals); the drive matches them
// without case. Directories end in a backslash. The work files are named by
// their record layouts (kPath), each checked with isWorkFilePath.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavi {

constexpr std::string_view kTaviDirectory = "\\TAVI\\";
constexpr std::string_view kWorkDirectory = "\\TAVI\\WORK\\";  // scratch, made again from archives
constexpr std::string_view kDataDirectory = "\\TAVI\\DATA\\";  // sheets and betting files
constexpr std::string_view kDocDirectory = "\\TAVI\\DOC\\";
constexpr std::string_view kArchiveDirectory = "\\JRA-VAN\\";  // the delivered day archives
/// The payouts of the race days, one file a day, put there by the user (made
/// when first written).
constexpr std::string_view kPayoutDirectory = "\\TAVI\\PAYOUT\\";
/// The odds before the start of the race days, one file a day:
/// <code>.CSV (oddsPath).
constexpr std::string_view kOddsDirectory = "\\TAVI\\ODDS\\";
/// The marks the user puts on the runners, one file a day: <code>.CSV
/// (marksPath).
constexpr std::string_view kMarksDirectory = "\\TAVI\\MARKS\\";
/// The user's own tickets, one file a day: <code>.CSV (ticketsPath).
constexpr std::string_view kTicketsDirectory = "\\TAVI\\TICKETS\\";

constexpr std::string_view kStandardTimesName = "KTIME.DAT";
constexpr std::string_view kTrackVariantsName = "BABA.DAT";
constexpr std::string_view kStandardTimesPath = "\\TAVI\\KTIME.DAT";
constexpr std::string_view kTrackVariantsPath = "\\TAVI\\BABA.DAT";
/// The fitted win-probability model (model/model_file.h).
constexpr std::string_view kModelPath = "\\TAVI\\MODEL.DAT";
constexpr std::string_view kModelName = "MODEL.DAT";
/// The lock file of the drive (drive_lock.h).
constexpr std::string_view kDriveLockPath = "\\TAVI\\TAVIRUNE.LCK";
/// The program in \TAVI\, as the installer copies it and by its name on
/// this system.
constexpr std::string_view kProgramName = "TAVIRUNE.EXE";
constexpr std::string_view kProgramHostName = "TAVIRUNE";

/// The archive of the jockey file, delivered apart from the day archives.
constexpr std::string_view kJockeyArchivePath = "\\JRA-VAN\\KISI.LZH";
constexpr std::string_view kJockeyArchiveName = "KISI.LZH";
constexpr std::string_view kArchiveExtension = ".LZH";
constexpr std::string_view kSheetExtension = ".DAT";
constexpr std::string_view kCsvExtension = ".CSV";
constexpr std::string_view kPayoutExtension = kCsvExtension;

/// True when `path` is `directory` followed by `name`.
constexpr bool isPathIn(std::string_view path, std::string_view directory, std::string_view name) {
  return path.size() == directory.size() + name.size() && path.starts_with(directory) &&
         path.ends_with(name);
}
/// True when `path`, as the system writes it, names a file directly inside
/// the work directory.
constexpr bool isWorkFilePath(std::string_view path) {
  return path.size() > kWorkDirectory.size() && path.starts_with(kWorkDirectory) &&
         path.substr(kWorkDirectory.size()).find('\\') == std::string_view::npos;
}
static_assert(isPathIn(kStandardTimesPath, kTaviDirectory, kStandardTimesName));
static_assert(isPathIn(kTrackVariantsPath, kTaviDirectory, kTrackVariantsName));
static_assert(isPathIn(kModelPath, kTaviDirectory, kModelName));
static_assert(isPathIn(kJockeyArchivePath, kArchiveDirectory, kJockeyArchiveName));

/// A directory without its closing backslash ("\TAVI\WORK"), as commands and
/// messages write it.
constexpr std::string_view withoutClosingSeparator(std::string_view directory) {
  return directory.ends_with('\\') ? directory.substr(0, directory.size() - 1) : directory;
}

/// The length of a meeting code: year, month, day and the course digit.
constexpr std::size_t kMeetingCodeLength = 7;

/// True for a meeting code: seven digits.
bool isMeetingCode(std::string_view code);

/// The year of a code's two year digits: 86 to 99 are 19xx, 00 to 85 20xx.
int calendarYearOf(int twoDigitYear);

/// The place of a meeting code in the order of race days: year (86 to 99 are
/// 19xx, 00 to 85 are 20xx), month and day, then the course digit, as one
/// number (9505075 gives 199505075). REQUIRES: isMeetingCode(code).
long long raceDayOrder(std::string_view code);

/// True when the text typed or read as a meeting code names an archive
/// directly inside \JRA-VAN\ and leaves a command line's words as they are
/// (no separator, no "..", no blank), whether or not it is seven digits.
bool isSafeMeetingCode(std::string_view code);

/// A meeting code read back from a name ("9505075"): year "95", month and
/// day "0507", course digit "5" (course code "05"; the digit 0 is course 10).
class MeetingCode {
 public:
  /// The code `text` is; nullopt unless it is seven digits.
  static std::optional<MeetingCode> parse(std::string_view text);

  const std::string& text() const { return text_; }
  std::string_view year() const { return std::string_view(text_).substr(0, 2); }
  std::string_view monthDay() const { return std::string_view(text_).substr(2, 4); }
  std::string_view date() const { return std::string_view(text_).substr(0, 6); }  // "950507"
  std::string courseCode() const;  // "05"; "10" for the digit 0
  int calendarYear() const;        // 1995, 2001
  long long raceDayOrder() const { return tavi::raceDayOrder(text_); }

  friend bool operator==(const MeetingCode&, const MeetingCode&) = default;

 private:
  explicit MeetingCode(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

/// The name of a meeting's prediction sheet: "H" and the meeting code's
/// characters ("H9505075"). The drive matches names without case, so "h"
/// is read back too.
class SheetName {
 public:
  /// The sheet name `name` is; nullopt unless "H" and a meeting code.
  static std::optional<SheetName> parse(std::string_view name);
  /// The sheet name of a file name, with or without its .DAT in any case
  /// ("H9505075.DAT"); nullopt unless the rest is a sheet name.
  static std::optional<SheetName> ofFile(std::string_view fileName);

  const std::string& text() const { return text_; }
  const MeetingCode& meetingCode() const { return code_; }

 private:
  SheetName(std::string text, MeetingCode code) : text_(std::move(text)), code_(std::move(code)) {}
  std::string text_;
  MeetingCode code_;
};

/// "H" and `meetingCode`, whatever its bytes (a race card edited by hand
/// gives the sheet its name all the same).
std::string sheetNameFor(std::string_view meetingCode);

/// The sheet a job is given by name: a meeting code ("9505075") stands for
/// the sheet of that day ("H9505075"), any other text is the sheet's name as
/// typed.
std::string sheetNameOfTyped(std::string_view typed);

/// Characters 2 to 8 of a sheet name, the meeting code it was made for when
/// the name is a SheetName: its betting file and its day are named by them.
std::string meetingCodeOfSheet(std::string_view sheetName);

/// The sheet name of a sheet's file name ("H9505075.DAT"): the name without
/// its extension.
std::string sheetNameOfFile(std::string_view fileName);

/// The meeting code of a record's course code ("05"; "10" gives the digit
/// 0), two year digits and month and day: "9505075". Whatever the bytes, as
/// sheetNameFor.
std::string meetingCodeFor(std::string_view courseCode, std::string_view year,
                           std::string_view monthDay);

/// The file name of meeting `code`'s day archive: <code>.LZH.
std::string meetingArchiveName(std::string_view code);

/// The day archive of meeting `code`: \JRA-VAN\<code>.LZH.
std::string meetingArchivePath(std::string_view code);

/// Every prediction sheet and every betting file of the data directory, as
/// a pattern of the drive's commands.
constexpr std::string_view kSheetFilesPattern = "\\TAVI\\DATA\\H*.DAT";
constexpr std::string_view kBettingFilesPattern = "\\TAVI\\DATA\\K*.DAT";
/// The file names a prediction sheet may have: "H", seven characters, ".DAT".
constexpr std::string_view kSheetFileNamePattern = "H???????.DAT";
static_assert(isPathIn(kSheetFilesPattern, kDataDirectory, "H*.DAT"));
static_assert(isPathIn(kBettingFilesPattern, kDataDirectory, "K*.DAT"));

/// The prediction sheet named `sheetName` (H and seven characters):
/// \TAVI\DATA\<name>.DAT.
std::string sheetPath(std::string_view sheetName);

/// The file name of meeting `code`'s win probabilities: P<code>.CSV.
std::string probabilitiesName(std::string_view code);

/// The win probabilities of meeting `code`'s sheet: \TAVI\DATA\P<code>.CSV.
std::string probabilitiesPath(std::string_view code);

/// The most likely pairs of meeting `code`'s races: \TAVI\DATA\Q<code>.CSV.
std::string pairsPath(std::string_view code);

/// The model's likeliest combinations of every bet type for meeting
/// `code`'s races: \TAVI\DATA\C<code>.CSV.
std::string combinationsPath(std::string_view code);

/// A sheet's or betting file's name as the user may type it, with or
/// without its extension: "H9505075.DAT" and "h9505075.dat" give "H9505075"
/// and "h9505075", any other name stays as it is.
std::string_view withoutSheetExtension(std::string_view typedName);

/// The betting file made from the sheet `sheetName`: \TAVI\DATA\K<the
/// name's characters 2 to 8>.DAT.
std::string bettingPath(std::string_view sheetName);

/// The payouts file of meeting `code`: \TAVI\PAYOUT\<code>.CSV.
std::string payoutPath(std::string_view code);

/// The odds before the start of meeting `code`'s races: \TAVI\ODDS\<code>.CSV.
std::string oddsPath(std::string_view code);

/// The user's marks on meeting `code`'s runners: \TAVI\MARKS\<code>.CSV.
std::string marksPath(std::string_view code);

/// The user's tickets of meeting `code`: \TAVI\TICKETS\<code>.CSV.
std::string ticketsPath(std::string_view code);

/// The meeting code a file name of the payouts directory names: seven
/// digits and ".CSV" in any case ("9505075.csv" gives "9505075"); empty for
/// any other name.
std::string payoutMeetingCode(std::string_view fileName);

/// The last component of a directory of the drive ("\TAVI\WORK\" gives
/// "WORK").
constexpr std::string_view directoryName(std::string_view directory) {
  directory = withoutClosingSeparator(directory);
  return directory.substr(directory.rfind('\\') + 1);
}
/// The directory a directory of the drive is in ("\TAVI\WORK\" gives
/// "\TAVI\", "\TAVI\" the root "\").
constexpr std::string_view parentDirectory(std::string_view directory) {
  directory = withoutClosingSeparator(directory);
  return directory.substr(0, directory.rfind('\\') + 1);
}
static_assert(directoryName(kWorkDirectory) == "WORK");
static_assert(parentDirectory(kWorkDirectory) == kTaviDirectory);
static_assert(parentDirectory(kTaviDirectory) == "\\");

/// Names of the drive's own files in one of its directories.
struct DriveFileNames {
  std::string_view directory;  // a directory of the drive, "\" its root
  std::string_view pattern;    // a DOS wildcard pattern, matched without case
  /// Also the numbered backups of the name (STEM.BAK, STEM.BA1, ...:
  /// numbered_backup.h).
  bool numberedBackups = false;
};

/// A directory of the drive as a name in the directory above it: a file of
/// that name would stand in the directory's way.
constexpr DriveFileNames directoryEntry(std::string_view directory) {
  return {parentDirectory(directory), directoryName(directory)};
}

/// The drive's own files: every file the programs read or write on the
/// drive, and the names of its directories. No output a user names on the
/// command line (a report page, a CSV or JSON file, the database) may be one
/// of them (common/host_output.h); a new file of the drive is named here.
inline constexpr DriveFileNames kDriveFiles[] = {
    directoryEntry(kTaviDirectory),
    directoryEntry(kArchiveDirectory),
    directoryEntry(kWorkDirectory),
    directoryEntry(kDataDirectory),
    directoryEntry(kDocDirectory),
    directoryEntry(kPayoutDirectory),
    directoryEntry(kOddsDirectory),
    directoryEntry(kMarksDirectory),
    directoryEntry(kTicketsDirectory),
    {kTaviDirectory, kStandardTimesName, true},
    {kTaviDirectory, kTrackVariantsName, true},
    {kTaviDirectory, kModelName, true},
    {kTaviDirectory, kDriveLockPath.substr(kTaviDirectory.size())},
    {kTaviDirectory, kProgramName},
    {kTaviDirectory, kProgramHostName},
    {kArchiveDirectory, "*"},    // the day archives and the jockey archive
    {kWorkDirectory, "*"},       // the work files and what the archives deliver
    {kDataDirectory, "*.DAT"},   // the sheets (H*.DAT) and betting files (K*.DAT)
    {kDataDirectory, "P*.CSV"},  // win probabilities
    {kDataDirectory, "Q*.CSV"},  // likeliest pairs
    {kDataDirectory, "C*.CSV"},  // likeliest combinations
    {kDocDirectory, "*.DOC"},
    {kPayoutDirectory, "*.CSV"},
    {kOddsDirectory, "*.CSV"},
    {kMarksDirectory, "*.CSV"},
    {kTicketsDirectory, "*.CSV"},
};

}  // namespace tavi
