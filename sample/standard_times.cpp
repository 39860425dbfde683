/*
 * Reads fixed-width time lines into one map whose key joins course, tag, distance and class, and
 * answers lookups by rebuilding that key. parse is the way in: it drops lines that fail a check,
 * hands the rest to add, and calls index once at the end. index regroups the same entries by
 * course and class, so an entry added after it would be found by tenths but not by tracks.
 */
#include "sample/standard_times.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"

namespace tavi::sample {

namespace {

// Does no checking of its own, so callers pass digits only. An empty text gives 0.
int digitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

std::string courseText(int course) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", course);
  return buffer;
}

// Course 5, "S ", 1600 and "B3" give "05S 1600B3". index() cuts keys at fixed offsets, so tag and
// class must be two characters each; the zero padding makes text order follow distance.
std::string keyOf(int course, std::string_view tag, int distance, std::string_view classCode) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04d", distance);
  return courseText(course) + std::string(tag) + buffer + std::string(classCode);
}

// "SO" falls under the turf limit, since only the first letter counts.
bool distanceInRange(std::string_view tag, int distance) {
  return distance >= 1000 && distance <= (tag[0] == 'D' ? 2500 : 3200);
}

}  // namespace

// C and D have no newcomer, unraced or maiden classes, so their digits 1..4
// are 5, 9 and 15 million yen and open.
int classAdjustment(std::string_view code) {
  // "C1" is the zero point: its digit 0 moves to 3, giving 0 + 0. "A1" gives 6 + 14 = 20, and "D4"
  // gives -1 - 10 = -11.
  const int age = code[0] == 'A' ? 6 : code[0] == 'B' ? 2 : code[0] == 'C' ? 0 : -1;
  static const int kCondition[] = {14, 14, 8, 0, -4, -7, -10};
  int digit = code[1] - '1';
  if (code[0] == 'C' || code[0] == 'D') digit += 3;
  return age + kCondition[digit];
}

const std::vector<std::string>& classCodes() {
  static const std::vector<std::string> codes = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1",
                                                 "B2", "B3", "B4", "B5", "B6", "B7", "C1", "C2",
                                                 "C3", "C4", "D1", "D2", "D3", "D4"};
  return codes;
}

void StandardTimes::add(int course, const std::string& tag, int distance,
                        const std::string& classCode, int tenths) {
  const std::string key = keyOf(course, tag, distance, classCode);
  // Erasing, not skipping, lets a later line with time 0 cancel an earlier entry of the same key.
  if (tenths <= 0)
    times_.erase(key);
  else
    times_[key] = tenths;
}

void StandardTimes::index() {
  tracks_.clear();
  // The map runs in key order, so each list has dirt first, then "S ", then "SO", with distances
  // rising within a tag.
  for (const auto& [key, tenths] : times_) {
    tracks_[key.substr(0, 2) + key.substr(8, 2)].push_back(
        TrackChoice{key.substr(2, 2), digitsValue(key.substr(4, 4))});
  }
}

StandardTimes StandardTimes::parse(std::string_view text) {
  StandardTimes table;
  const auto& codes = classCodes();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this steps past the end of the text, which ends the loop.
    start = end + 1;
    // The length check must come before the cuts below, which reach byte 13. Further bytes, such
    // as a carriage return, are ignored.
    if (line.size() < 14) continue;
    const std::string_view course = line.substr(0, 2), tag = line.substr(2, 2),
                           distance = line.substr(4, 4), classCode = line.substr(8, 2),
                           minutes = line.substr(10, 1), rest = line.substr(11, 3);
    if (!isDigits(course) || !isDigits(distance)) continue;
    const int courseNumber = digitsValue(course);
    if (courseNumber < 1 || courseNumber > 10) continue;
    if (tag != "S " && tag != "D " && !(tag == "SO" && courseNumber == 8)) continue;
    if (!distanceInRange(tag, digitsValue(distance))) continue;
    if (std::find(codes.begin(), codes.end(), classCode) == codes.end()) continue;
    // The time as the system reads it: minutes digit, then three digits;
    // a blank part counts 0 and anything else makes the line unusable.
    auto part = [](std::string_view p, int* value) {
      std::string digits;
      for (char c : p) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return false;
        digits.push_back(c);
      }
      *value = digits.empty() ? 0 : digitsValue(digits);
      return true;
    };
    int m = 0, r = 0;
    if (!part(minutes, &m) || !part(rest, &r)) continue;
    // "1" and "345" give 1 * 600 + 345 = 945 tenths, or 1:34.5.
    table.add(courseNumber, std::string(tag), digitsValue(distance), std::string(classCode),
              m * 600 + r);
  }
  table.index();
  return table;
}

int StandardTimes::tenths(int course, std::string_view tag, int distance,
                          std::string_view classCode) const {
  auto it = times_.find(keyOf(course, tag, distance, classCode));
  return it == times_.end() ? 0 : it->second;
}

const std::vector<TrackChoice>& StandardTimes::tracks(int course,
                                                      std::string_view classCode) const {
  // A static empty list, so that the returned reference stays valid.
  static const std::vector<TrackChoice> kNone;
  auto it = tracks_.find(courseText(course) + std::string(classCode));
  return it == tracks_.end() ? kNone : it->second;
}

bool StandardTimes::hasCourse(int course) const {
  const std::string prefix = courseText(course);
  // The two-digit prefix sorts before every longer key that starts with it, so the first key found
  // belongs to this course if it has one.
  auto it = times_.lower_bound(prefix);
  return it != times_.end() && it->first.compare(0, 2, prefix) == 0;
}

}  // namespace tavi::sample
