/*
 * Builds the drive's file names around the seven-digit meeting code and takes them apart again.
 * Names read back as objects go through the two parse functions, which give nullopt unless the
 * whole text fits, so a MeetingCode made by them holds seven digits. The path builders join
 * directory, code and extension without checking, so a malformed code gives a malformed path. No
 * function here touches the drive.
 */
#include "common/paths.h"

#include "common/drive.h"
#include "common/text.h"

namespace tavi {

namespace {

constexpr std::size_t kYearLength = 2;
constexpr int kFirstYearOf1900s = 86;  // two-digit years from here are 19xx
constexpr std::size_t kSheetLetterLength = 1;

// Checks neither length nor content: the range must lie inside `code` and hold digits, as
// isMeetingCode ensures.
int digits(std::string_view code, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (code[i] - '0');
  return value;
}

}  // namespace

int calendarYearOf(int twoDigitYear) {
  return twoDigitYear >= kFirstYearOf1900s ? 1900 + twoDigitYear : 2000 + twoDigitYear;
}

bool isMeetingCode(std::string_view code) {
  return code.size() == kMeetingCodeLength && isDigits(code);
}

long long raceDayOrder(std::string_view code) {
  // The four-digit year keeps the order across the century: 9912281 gives 199912281 and 0001051
  // gives 200001051, though as plain text the second would sort first.
  const long long year = calendarYearOf(digits(code, 0, kYearLength));
  return ((year * 100 + digits(code, 2, 2)) * 100 + digits(code, 4, 2)) * 10 + digits(code, 6, 1);
}

bool isSafeMeetingCode(std::string_view code) {
  if (code.find("..") != std::string_view::npos) return false;
  if (code.find_first_of(" \t") != std::string_view::npos) return false;
  // The extension is added first, so the name judged is the one the archive would have.
  return isPlainFileName(std::string(code) + std::string(kArchiveExtension));
}

std::optional<MeetingCode> MeetingCode::parse(std::string_view text) {
  if (!isMeetingCode(text)) return std::nullopt;
  return MeetingCode(std::string(text));
}

std::string MeetingCode::courseCode() const {
  const char digit = text_.back();
  return digit == '0' ? "10" : std::string{'0', digit};
}

int MeetingCode::calendarYear() const { return calendarYearOf(digits(text_, 0, kYearLength)); }

std::optional<SheetName> SheetName::parse(std::string_view name) {
  // The length is tested first, so name[0] is never read from an empty name.
  if (name.size() != kSheetLetterLength + kMeetingCodeLength || (name[0] != 'H' && name[0] != 'h'))
    return std::nullopt;
  std::optional<MeetingCode> code = MeetingCode::parse(name.substr(kSheetLetterLength));
  if (!code) return std::nullopt;
  // The text keeps the letter's case as given: "h9505075" stays so, and text() may differ from
  // sheetNameFor of the same code.
  return SheetName(std::string(name), *code);
}

std::optional<SheetName> SheetName::ofFile(std::string_view fileName) {
  return parse(sheetNameOfFile(fileName));
}

std::string sheetNameFor(std::string_view meetingCode) { return "H" + std::string(meetingCode); }

std::string sheetNameOfTyped(std::string_view typed) {
  return isMeetingCode(typed) ? sheetNameFor(typed) : std::string(typed);
}

std::string meetingCodeOfSheet(std::string_view sheetName) {
  return slice(sheetName, kSheetLetterLength + 1, kMeetingCodeLength);
}

std::string sheetNameOfFile(std::string_view fileName) {
  // A name that is only ".DAT" becomes empty here, while withoutSheetExtension keeps it.
  if (fileName.size() >= kSheetExtension.size() &&
      equalsIgnoringAsciiCase(fileName.substr(fileName.size() - kSheetExtension.size()),
                              kSheetExtension))
    fileName.remove_suffix(kSheetExtension.size());
  return std::string(fileName);
}

std::string meetingCodeFor(std::string_view courseCode, std::string_view year,
                           std::string_view monthDay) {
  // Takes the second character, so "05" gives "5" and "10" gives "0", the reverse of
  // MeetingCode::courseCode. An empty course code makes substr throw std::out_of_range.
  return std::string(year) + std::string(monthDay) + std::string(courseCode.substr(1, 1));
}

std::string meetingArchiveName(std::string_view code) {
  return std::string(code) + std::string(kArchiveExtension);
}

std::string meetingArchivePath(std::string_view code) {
  return std::string(kArchiveDirectory) + meetingArchiveName(code);
}

std::string sheetPath(std::string_view sheetName) {
  return std::string(kDataDirectory) + std::string(sheetName) + std::string(kSheetExtension);
}

std::string probabilitiesName(std::string_view code) { return "P" + std::string(code) + ".CSV"; }

std::string probabilitiesPath(std::string_view code) {
  return std::string(kDataDirectory) + probabilitiesName(code);
}

std::string pairsPath(std::string_view code) {
  return std::string(kDataDirectory) + "Q" + std::string(code) + ".CSV";
}

std::string combinationsPath(std::string_view code) {
  return std::string(kDataDirectory) + "C" + std::string(code) + std::string(kCsvExtension);
}

std::string_view withoutSheetExtension(std::string_view typedName) {
  // The strict comparison leaves at least one character before the extension. The result views the
  // caller's text, which must outlive it.
  if (typedName.size() > kSheetExtension.size() &&
      equalsIgnoringAsciiCase(typedName.substr(typedName.size() - kSheetExtension.size()),
                              kSheetExtension))
    return typedName.substr(0, typedName.size() - kSheetExtension.size());
  return typedName;
}

std::string bettingPath(std::string_view sheetName) {
  // The first letter is dropped whatever it is: "H9505075" and "h9505075" both give K9505075.DAT.
  return std::string(kDataDirectory) + "K" + meetingCodeOfSheet(sheetName) +
         std::string(kSheetExtension);
}

std::string payoutPath(std::string_view code) {
  return std::string(kPayoutDirectory) + std::string(code) + std::string(kPayoutExtension);
}

std::string oddsPath(std::string_view code) {
  return std::string(kOddsDirectory) + std::string(code) + std::string(kCsvExtension);
}

std::string marksPath(std::string_view code) {
  return std::string(kMarksDirectory) + std::string(code) + std::string(kCsvExtension);
}

std::string ticketsPath(std::string_view code) {
  return std::string(kTicketsDirectory) + std::string(code) + std::string(kCsvExtension);
}

std::string payoutMeetingCode(std::string_view fileName) {
  constexpr std::size_t kCodeLength = 7;
  // Only eleven characters pass, so both substr calls below stay in range and the extension is
  // compared whole.
  if (fileName.size() != kCodeLength + kPayoutExtension.size()) return "";
  std::string_view code = fileName.substr(0, kCodeLength);
  if (!isDigits(code) || !equalsIgnoringAsciiCase(fileName.substr(kCodeLength), kPayoutExtension))
    return "";
  return std::string(code);
}

}  // namespace tavi
