/*
 * Sorts file paths by race day and finds one from a typed name. Both rest on meetingCodeOfFile,
 * which decides whether a file has a code at all. Names are compared in upper case and without
 * their directory, though a typed entry may also be a whole path.
 */
#include "viewer/file_order.h"

#include <algorithm>
#include <cctype>

#include "common/meeting_days.h"

namespace tavi {

namespace {

std::string_view baseName(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string_view withoutExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

std::string upper(std::string_view text) {
  std::string out(text);
  // std::toupper needs a value in the range of unsigned char; a double-byte character's byte could
  // be negative as a plain char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string meetingCodeOfFile(std::string_view systemPath) {
  const std::string_view stem = withoutExtension(baseName(systemPath));
  if (stem.size() != 8 || !std::isalpha(static_cast<unsigned char>(stem[0]))) return {};
  const std::string_view code = stem.substr(1);
  return isMeetingCode(code) ? std::string(code) : std::string();
}

std::vector<std::string> inRaceDayOrder(std::vector<std::string> files) {
  auto key = [](const std::string& path) {
    const std::string code = meetingCodeOfFile(path);
    // The first part puts files without a code last; their second part is always 0, so the name
    // decides among them.
    return std::make_pair(code.empty() ? 1 : 0, code.empty() ? 0LL : raceDayOrder(code));
  };
  std::stable_sort(files.begin(), files.end(), [&](const std::string& a, const std::string& b) {
    const auto ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    return upper(baseName(a)) < upper(baseName(b));
  });
  return files;
}

std::optional<std::size_t> findFile(const std::vector<std::string>& files, std::string_view entry) {
  const std::string wanted = upper(trimmed(entry));
  if (wanted.empty()) return std::nullopt;
  // Full names are tried over the whole list before any prefix, so an earlier file that merely
  // starts with the entry cannot win.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = upper(baseName(files[i]));
    if (wanted == upper(files[i]) || wanted == name || wanted == withoutExtension(name)) return i;
  }
  const bool digits =
      std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A complete code passes here as its own prefix; "99123150" is longer than a code and finds
    // nothing.
    if (digits && wanted.size() >= 2 && meetingCodeOfFile(files[i]).starts_with(wanted)) return i;
    if (!digits && wanted.size() >= 3 && upper(baseName(files[i])).starts_with(wanted)) return i;
  }
  return std::nullopt;
}

}  // namespace tavi
