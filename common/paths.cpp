#include "common/paths.h"

#include "common/text.h"

namespace tavi {

namespace {
constexpr std::size_t kBettingNameTail = 7;  // the sheet name's characters after its letter
}  // namespace

std::string meetingArchivePath(std::string_view code) {
  return std::string(kArchiveDirectory) + std::string(code) + std::string(kArchiveExtension);
}

std::string sheetPath(std::string_view sheetName) {
  return std::string(kDataDirectory) + std::string(sheetName) + std::string(kSheetExtension);
}

std::string probabilitiesPath(std::string_view code) {
  return std::string(kDataDirectory) + "P" + std::string(code) + ".CSV";
}

std::string pairsPath(std::string_view code) {
  return std::string(kDataDirectory) + "Q" + std::string(code) + ".CSV";
}

std::string_view withoutSheetExtension(std::string_view typedName) {
  if (typedName.size() > kSheetExtension.size() &&
      equalsIgnoringAsciiCase(typedName.substr(typedName.size() - kSheetExtension.size()),
                              kSheetExtension))
    return typedName.substr(0, typedName.size() - kSheetExtension.size());
  return typedName;
}

std::string bettingPath(std::string_view sheetName) {
  return std::string(kDataDirectory) + "K" + slice(sheetName, 2, kBettingNameTail) +
         std::string(kSheetExtension);
}

std::string payoutPath(std::string_view code) {
  return std::string(kPayoutDirectory) + std::string(code) + std::string(kPayoutExtension);
}

std::string payoutMeetingCode(std::string_view fileName) {
  constexpr std::size_t kCodeLength = 7;
  if (fileName.size() != kCodeLength + kPayoutExtension.size()) return "";
  std::string_view code = fileName.substr(0, kCodeLength);
  if (!isDigits(code) || !equalsIgnoringAsciiCase(fileName.substr(kCodeLength), kPayoutExtension))
    return "";
  return std::string(code);
}

}  // namespace tavi
